#include "files/whole_lines.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace clogstat {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr unsigned char kEndOfData = 26;

// The bytes of a file by position, read a block at a time: walking backward
// costs one read per block. The room for a block is taken as large as the
// first block read, the file's last, and grows when an earlier one is read.
class BackwardBytes {
 public:
  BackwardBytes(InputFile& file, std::uint64_t size) : file_(file), size_(size) {}

  unsigned char At(std::uint64_t position) {
    if (position < start_ || position >= start_ + filled_) Load(position - position % kBlockSize);
    // A file that shrank while it was read reads as bytes 0, which count for nothing.
    if (position >= start_ + filled_) return 0;
    return static_cast<unsigned char>(block_[position - start_]);
  }

  // The position of the last byte other than 0 before the position; none
  // (the position itself) when there is none.
  std::optional<std::uint64_t> Before(std::uint64_t position) {
    while (position > 0)
      if (At(--position) != 0) return position;
    return std::nullopt;
  }

 private:
  void Load(std::uint64_t start) {
    start_ = start;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size_ - start));
    if (want > room_) {
      block_.reset(new char[want]);
      room_ = want;
    }
    filled_ = ReadFully(file_, start, block_.get(), want);
  }

  InputFile& file_;
  std::uint64_t size_;
  std::unique_ptr<char[]> block_;
  std::size_t room_ = 0;
  std::uint64_t start_ = 0;
  std::size_t filled_ = 0;
};

// Whether the carriage return at the position ends a field. One right after
// a line feed does not, unless that line feed belonged to an earlier line end.
bool EndsLine(BackwardBytes& bytes, std::uint64_t carriageReturn) {
  for (;;) {
    const auto before = bytes.Before(carriageReturn);
    if (!before || bytes.At(*before) != '\n') return true;
    const auto lineEnd = bytes.Before(*before);
    if (!lineEnd || bytes.At(*lineEnd) != '\r') return false;
    carriageReturn = *lineEnd;
  }
}

// Past the carriage return, and past the line feed after it when there is one.
std::uint64_t PastLineEnd(BackwardBytes& bytes, std::uint64_t carriageReturn, std::uint64_t size) {
  std::uint64_t next = carriageReturn + 1;
  while (next < size && bytes.At(next) == 0) ++next;
  return next < size && bytes.At(next) == '\n' ? next + 1 : carriageReturn + 1;
}

}  // namespace

WholeLines FindWholeLines(InputFile& file) {
  const std::uint64_t size = file.Size();
  BackwardBytes bytes(file, size);
  std::uint64_t lineFeeds = 0;  // after the position
  for (std::uint64_t position = size; position > 0;) {
    const unsigned char c = bytes.At(--position);
    if (c == kEndOfData) return {size, false};
    if (c == '\n') ++lineFeeds;
    if (c != '\r' || !EndsLine(bytes, position)) continue;
    const std::uint64_t end = PastLineEnd(bytes, position, size);
    const bool ownLineFeed = bytes.At(end - 1) == '\n';
    return {end, lineFeeds > (ownLineFeed ? 1u : 0u)};
  }
  return {0, lineFeeds > 0};
}

}  // namespace clogstat
