#include "files/padded_text.h"

#include <algorithm>
#include <cstring>

namespace clogstat {

std::optional<PaddedText> PaddedText::Within(std::string_view buffer, std::size_t offset,
                                             std::size_t size) {
  if (offset > buffer.size() || buffer.size() - offset < size + kTextPadding) return std::nullopt;
  return PaddedText(buffer.substr(offset, size));
}

PaddedText PaddedCopy::Hold(std::string_view text) {
  const std::size_t size = std::min(text.size(), room_);
  std::memcpy(bytes_.get(), text.data(), size);
  return PaddedText({bytes_.get(), size});
}

}  // namespace clogstat
