// A chunk of any bytes, classified apart from the scan and then applied in
// log order, against its fields cut by hand and classified one after the
// other in log order: where a way takes the chunk, the totals to the bit,
// lastCaller, lastDate and the panel on the screen come out the same, with
// the screen drawn or skipped, from start callers where the panel's
// shortcuts begin and end. Every way takes the same chunks. The first byte
// picks the start caller and the screen; the rest is the chunk.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/padded_text.h"
#include "scan/chunk_classifier.h"
#include "scan/record_classifier.h"
#include "support/memory_context.h"

namespace {

using namespace clogstat;

constexpr single kStartCallers[] = {0, 1, 9, 100, 5000, 9999999, 1e7f, -5, 0.5f, 16777216};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The chunk's fields as the reader cuts a chunk of the common kind: up to
// each comma or carriage return, without leading blanks and tabs and
// trailing blanks; each copied with padding after it.
std::vector<PaddedText> FieldsByHand(std::string_view chunk, std::string& padded) {
  std::vector<std::pair<std::size_t, std::size_t>> places;
  std::string field;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    if (chunk[i] != ',' && chunk[i] != '\r') {
      field += chunk[i];
      continue;
    }
    i += chunk[i] == '\r';
    const std::size_t first = field.find_first_not_of(" \t");
    field.erase(0, first == std::string::npos ? field.size() : first);
    field.erase(field.find_last_not_of(' ') + 1);
    places.emplace_back(padded.size(), field.size());
    padded += field + std::string(kTextPadding, '\0');
    field.clear();
  }
  std::vector<PaddedText> fields;
  for (const auto& [at, size] : places) fields.push_back(*PaddedText::Within(padded, at, size));
  return fields;
}

void Prepare(Context& context, single startCaller, Screen screen) {
  context.platform.screen = screen;
  context.scan.startCaller = startCaller;
  context.scan.lastDate = "01-01-94";
  context.screen.ShowTitleScreen();
}

void ExpectSame(Context& inOrder, Context& apart) {
  const auto a = inOrder.totals.Slots();
  const auto b = apart.totals.Slots();
  for (int i = 0; i < RunTotals::kSlots; ++i)
    Check(std::bit_cast<std::uint32_t>(*a[i]) == std::bit_cast<std::uint32_t>(*b[i]));
  Check(std::bit_cast<std::uint32_t>(inOrder.totals.lastCaller) ==
        std::bit_cast<std::uint32_t>(apart.totals.lastCaller));
  Check(inOrder.scan.lastDate == apart.scan.lastDate);
  const ScreenModel& x = inOrder.console.model();
  const ScreenModel& y = apart.console.model();
  Check(x.characters == y.characters && x.attributes == y.attributes);
  Check(x.cursorRow == y.cursorRow && x.cursorColumn == y.cursorColumn);
  Check(x.foreground == y.foreground && x.background == y.background);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const single startCaller = kStartCallers[data[0] % std::size(kStartCallers)];
  const Screen screen = data[0] / std::size(kStartCallers) % 2 ? Screen::Skipped : Screen::Drawn;
  const std::string_view chunk(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string buffer = std::string(chunk) + std::string(kChunkSlack, '\0');

  const std::vector<ChunkClassification> ways = ChunkClassifications();
  std::vector<ChunkOutcome> outcomes(ways.size());
  std::vector<bool> taken;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    outcomes[i].startCaller = startCaller;
    outcomes[i].lastNotesOnly = screen == Screen::Skipped;
    taken.push_back(ways[i](buffer, chunk.size(), outcomes[i]));
    Check(taken[i] == taken[0]);
  }
  if (!taken[0]) return 0;

  testing::MemoryContext inOrder;
  Prepare(inOrder.context, startCaller, screen);
  std::string padded;
  const std::vector<PaddedText> fields = FieldsByHand(chunk, padded);
  ClassifyRecords(inOrder.context, fields);
  inOrder.context.console.Settle();

  for (ChunkOutcome& outcome : outcomes) {
    if (!outcome.lastNotesOnly) DropCoveredNotes(outcome);
    testing::MemoryContext apart;
    Prepare(apart.context, startCaller, screen);
    ApplyApart(apart.context, outcome);
    apart.context.console.Settle();
    ExpectSame(inOrder.context, apart.context);
  }
  return 0;
}
