/*
 * Copies a text, cut to the room, into a buffer made at the first call, then zeroes the padding
 * after it.
 */
#include "files/padded_text.h"

#include <algorithm>
#include <cstring>

namespace clogstat {

PaddedText PaddedCopy::Hold(std::string_view text) {
  if (!bytes_) bytes_.reset(new char[room_ + kTextPadding]);
  const std::size_t size = std::min(text.size(), room_);
  std::memcpy(bytes_.get(), text.data(), size);
  std::memset(bytes_.get() + size, 0, kTextPadding);
  return PaddedText({bytes_.get(), size});
}

}  // namespace clogstat
