// ClassifyRecord over any record, from running totals small or near the end
// of what a single holds: it never raises, no counter goes down, and the
// counters grow by what one record can give: one activity, or one speed
// class per "called at " marker. reservedTotal never changes; lastDate is at
// most 8 bytes and changes only for a record with a marker.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/file_table.h"
#include "scan/record_classifier.h"
#include "support/memory_context.h"
#include "support/padded_record.h"

namespace {

using clogstat::RunTotals;
using clogstat::single;

// The first byte picks the totals the record meets.
constexpr single kStartValues[] = {0, 1, 16777215, 16777216, 9.999999e6f, 3.4e38f, -5};

std::size_t Markers(std::string_view record) {
  std::size_t count = 0;
  for (auto at = record.find("called at "); at != std::string_view::npos;
       at = record.find("called at ", at + 1))
    ++count;
  return count;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 32768) return 0;
  const single start = kStartValues[data[0] % std::size(kStartValues)];
  const clogstat::testing::PaddedRecord record(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), "c");

  clogstat::testing::MemoryContext memory;
  clogstat::Context& context = memory.context;
  for (single* slot : context.totals.Slots()) *slot = start;
  context.scan.startCaller = data[0] & 0x80 ? -start : start;
  context.scan.lastDate = "01-01-94";
  RunTotals before = context.totals;
  try {
    clogstat::ClassifyRecord(context, record.text());
  } catch (...) {
    __builtin_trap();
  }

  const auto was = before.Slots();
  const auto now = context.totals.Slots();
  const std::size_t markers = Markers(record.view());
  double growth = 0, speedGrowth = 0;
  for (std::size_t i = 1; i < now.size(); ++i) {
    const double grew = *now[i] - static_cast<double>(*was[i]);
    const bool speedClass = i <= RunTotals::kSpeedClasses;
    Check(grew >= 0 && grew <= (speedClass ? static_cast<double>(markers) : 1.0));
    growth += grew;
    if (speedClass) speedGrowth += grew;
  }
  Check(growth <= (markers > 0 ? static_cast<double>(markers) : 1.0));
  Check(growth == speedGrowth || (growth <= 1 && speedGrowth == 0));
  Check(context.totals.reservedTotal == before.reservedTotal);
  Check(context.scan.lastDate.size() <= 8);
  Check(markers > 0 || context.scan.lastDate == "01-01-94");
  Check(context.totals.lastCaller == before.lastCaller || record.view().size() >= 8);
  return 0;
}
