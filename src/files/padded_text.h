#pragma once
// A field of text with bytes to spare after it. The scan of a record reads
// whole groups of bytes without testing where the record ends: the
// connection marker's window reads 64 positions from a record's start and
// the 5 bytes after each. So every record it takes is followed by padding,
// readable bytes that are not part of the text; the type says so, and only
// the field reader, a padded copy and a buffer proved to hold the padding
// make one.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace clogstat {

// How far past a record's end a scan may read, and the padding that covers
// it in whole 16-byte groups.
inline constexpr std::size_t kMarkerWindowPositions = 64;
inline constexpr std::size_t kMarkerWindowSpan = 5;  // to the 'd' of "called"
inline constexpr std::size_t kTextPadding =
    (kMarkerWindowPositions + kMarkerWindowSpan + 15) / 16 * 16;

class PaddedText {
 public:
  PaddedText() = default;
  std::string_view text() const { return text_; }

  // The size bytes at the offset of a buffer that holds the padding after
  // them; none when it does not.
  static std::optional<PaddedText> Within(std::string_view buffer, std::size_t offset,
                                          std::size_t size) {
    if (offset > buffer.size() || buffer.size() - offset < size + kTextPadding) return std::nullopt;
    return PaddedText(buffer.substr(offset, size));
  }

 private:
  friend class FieldReader;
  friend class PaddedCopy;
  friend class PaddedBlock;
  explicit PaddedText(std::string_view text) : text_(text) {}

  std::string_view text_;
};

// A buffer proved to hold the padding after its first size bytes: any
// field among them is followed by it, and is made without a test of its own.
class PaddedBlock {
 public:
  static std::optional<PaddedBlock> Within(std::string_view buffer, std::size_t size) {
    if (buffer.size() < size || buffer.size() - size < kTextPadding) return std::nullopt;
    return PaddedBlock(buffer.data());
  }
  // The bytes from one place to another among the first size.
  PaddedText Field(const char* from, const char* to) const {
    return PaddedText({from, static_cast<std::size_t>(to - from)});
  }
  const char* data() const { return data_; }

 private:
  explicit PaddedBlock(const char* data) : data_(data) {}
  const char* data_;
};

// A copy of a text, followed by padding: a field that does not lie whole in
// the reader's block, or a record made by hand. Each copy replaces the last.
class PaddedCopy {
 public:
  // The room is taken at the first copy, and only the bytes of a copy and
  // its padding are ever set: a reader that copies no field holds none.
  explicit PaddedCopy(std::size_t room) : room_(room) {}
  // A copy of a text of at most the room, held until the next.
  PaddedText Hold(std::string_view text);

 private:
  std::size_t room_;
  std::unique_ptr<char[]> bytes_;
};

}  // namespace clogstat
