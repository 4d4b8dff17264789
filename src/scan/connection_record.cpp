#include "scan/connection_record.h"

#include "app/console_screen.h"
#include "scan/log_columns.h"

namespace clogstat {
namespace {

constexpr std::string_view kMarker = "called at ";
// speed / 100 of each class, in the order of RunTotals::speedCount.
constexpr double kSpeedClasses[RunTotals::kSpeedClasses] = {12, 24, 48, 96, 120, 144, 168};

}  // namespace

void CountConnections(Context& context, std::string_view record) {
  for (auto at = record.find(kMarker); at != std::string_view::npos;
       at = record.find(kMarker, at + 1)) {
    const int p = static_cast<int>(at) + 1;
    CountSpeed(context, record, p);
    UpdateLastDate(context, record, p);
  }
}

void CountSpeed(Context& context, std::string_view record, int p) {
  const double quotient = LogColumnNumber(LogColumn(record, p + 47, 5)) / 100.0;
  for (int i = 0; i < RunTotals::kSpeedClasses; ++i)
    if (quotient == kSpeedClasses[i]) return CountOne(context.totals.speedCount[i]);
}

void UpdateLastDate(Context& context, std::string_view record, int p) {
  const std::string_view date = LogColumn(record, p + 22, 8);
  if (date == context.scan.lastDate) return;
  context.scan.lastDate.assign(date);
  ShowLastDate(context, context.scan.lastDate);
}

}  // namespace clogstat
