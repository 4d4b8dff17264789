#include "scan/chunk_classifier.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "files/padded_text.h"
#include "scan/record_classifier.h"
#include "text/text.h"

namespace clogstat {
namespace {

// The chunk's stops are listed a part at a time, so that the list stays
// small and the part's bytes stay near the processor while its fields are
// cut.
constexpr std::size_t kPart = 4096;
constexpr std::size_t kRecordsAtOnce = 64;
constexpr char kEndOfData = 26;
static_assert(kChunkSlack >= kScanSlack && kChunkSlack >= kTextPadding,
              "the stop scan past a chunk's end and its fields' padding lie in the buffer");

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a chunk, from the stops of one part after the other; false
// as soon as a byte is not of the common kind.
class FieldCutter {
 public:
  FieldCutter(std::span<char> buffer, ChunkOutcome& outcome)
      : buffer_(buffer), base_(buffer.data()), at_(buffer.data()), outcome_(outcome) {}

  // The stops in the part from the offset, listed with the build: a comma
  // or a carriage return ends a field, a line feed must stand just after a
  // carriage return, and a byte 0 ends the part's list (the one written
  // after the part's last byte while the list is built).
  bool CutPart(LineStopBuild build, std::size_t from, std::size_t size) {
    char* const part = base_ + from;
    if (std::memchr(part, '"', size)) return false;
    const char after = part[size];
    part[size] = 0;
    const bool endOfData = build(offsets_.data(), part, size);
    part[size] = after;
    if (endOfData) return false;
    for (const std::uint32_t* offset = offsets_.data();; ++offset) {
      const char* const stop = part + *offset;
      const char c = *stop;
      if (stop == part + size) return true;
      if (lineFeedAt_ != nullptr) {
        if (c != '\n' || stop != lineFeedAt_) return false;
        lineFeedAt_ = nullptr;
        continue;
      }
      if (c != ',' && c != '\r') return false;  // a bare line feed, a byte 0
      if (!EndField(stop)) return false;
      if (c == '\r') lineFeedAt_ = stop + 1;
      at_ = stop + 1 + (c == '\r');
    }
  }

  // The chunk's last records; true when it ended just after a line end.
  bool Finish(std::size_t size) {
    if (lineFeedAt_ != nullptr || at_ != base_ + size) return false;
    ClassifyApart(outcome_, {records_.data(), count_});
    return true;
  }

 private:
  bool EndField(const char* stop) {
    if (static_cast<std::size_t>(stop - at_) > kMaxTextLength) return false;
    const char* first = at_;
    while (first != stop && IsLeadingBlank(*first)) ++first;
    const char* last = stop;
    while (last != first && last[-1] == ' ') --last;
    records_[count_++] = *PaddedText::Within({base_, buffer_.size()}, static_cast<std::size_t>(first - base_),
                                             static_cast<std::size_t>(last - first));
    if (count_ == records_.size()) {
      ClassifyApart(outcome_, records_);
      count_ = 0;
    }
    return true;
  }

  std::span<char> buffer_;
  char* base_;
  const char* at_;  // where the next field begins
  const char* lineFeedAt_ = nullptr;  // the place of the line feed a carriage return wants
  ChunkOutcome& outcome_;
  std::array<std::uint32_t, kPart + 1 + kLineStopsOverrun> offsets_;
  std::array<PaddedText, kRecordsAtOnce> records_;
  std::size_t count_ = 0;
};

}  // namespace

bool ClassifyChunk(std::span<char> buffer, std::size_t size, ChunkOutcome& outcome, LineStopBuild build) {
  if (!build) build = MachineLineStopBuild();
  FieldCutter cutter(buffer, outcome);
  for (std::size_t from = 0; from < size; from += kPart)
    if (!cutter.CutPart(build, from, std::min(kPart, size - from))) return false;
  return cutter.Finish(size);
}

}  // namespace clogstat
