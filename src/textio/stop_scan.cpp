#include "textio/stop_scan.h"

#include <bit>

namespace clogstat {
namespace {

constexpr std::size_t kChunk = 64;

// One bit for each of the 64 bytes at p that can end an unquoted field.
std::uint64_t LineStopMask(const char* p) {
#if defined(__SSE2__)
  const auto part = [p](int i) -> std::uint64_t { return StopMask16<0, '\n', '\r', ','>(p + i); };
  return part(0) | part(16) << 16 | part(32) << 32 | part(48) << 48;
#else
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kChunk; ++i)
    if (p[i] == 0 || p[i] == '\n' || p[i] == '\r' || p[i] == ',') mask |= std::uint64_t{1} << i;
  return mask;
#endif
}

}  // namespace

// A word for every 64 bytes of the block and its closing 0, and two more
// for the windows that look past them.
LineStops::LineStops(std::size_t blockSize) : words_(new std::uint64_t[blockSize / 64 + 4]()) {}

void LineStops::Build(const char* block, std::size_t size) {
  const std::size_t last = size / kChunk;
  for (std::size_t word = 0; word <= last; ++word) words_[word] = LineStopMask(block + word * kChunk);
  words_[last] &= ~std::uint64_t{0} >> (63 - size % 64);  // nothing after the closing 0
  words_[last + 1] = words_[last + 2] = 0;
}

}  // namespace clogstat
