#include "scan/chunk_classifier.h"

#include <array>

#include "files/padded_text.h"
#include "files/stop_scan.h"
#include "scan/record_classifier.h"
#include "text/text.h"

namespace clogstat {
namespace {

static_assert(kChunkSlack >= 1 + kScanSlack && kChunkSlack >= 1 + kTextPadding,
              "a chunk's fields are followed by the room their scans read");

constexpr std::size_t kRecordsAtOnce = 64;
constexpr char kEndOfData = 26;

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ClassifyChunk(std::string_view buffer, std::size_t size, ChunkOutcome& outcome) {
  const char* const base = buffer.data();
  const char* const end = base + size;
  std::array<PaddedText, kRecordsAtOnce> records;
  std::size_t count = 0;
  for (const char* at = base; at != end;) {
    // The chunk's closing byte 0 stops the search too: a chunk that does
    // not end with a line end is not taken.
    const char* stop = FindStop<0, '\n', '\r', ',', '"', kEndOfData>(at);
    const char* next;
    if (*stop == ',') {
      next = stop + 1;
    } else if (*stop == '\r' && stop[1] == '\n') {
      next = stop + 2;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(stop - at) > kMaxTextLength) return false;
    while (at != stop && IsLeadingBlank(*at)) ++at;
    const char* last = stop;
    while (last != at && last[-1] == ' ') --last;
    records[count++] = *PaddedText::Within(buffer, static_cast<std::size_t>(at - base),
                                           static_cast<std::size_t>(last - at));
    if (count == records.size()) {
      ClassifyApart(outcome, records);
      count = 0;
    }
    at = next;
  }
  ClassifyApart(outcome, {records.data(), count});
  return true;
}

}  // namespace clogstat
