#include "bulletin/bulletin_sheet.h"

#include <cstdio>
#include <iterator>

#include "bulletin/bulletin_rows.h"

namespace clogstat {
namespace {

// Today's date as mm-dd-yy, only when the scan found no last date.
void DefaultLastDate(Context& context) {
  if (!context.scan.lastDate.empty()) return;
  const LocalTime today = context.platform.clock.Now();
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", today.month, today.day, today.year % 100);
  context.scan.lastDate = date;
}

// The last character of label i stands above bar cell 10 x i; a label that
// has two characters takes the place of the dash before it. 74 characters.
Text AxisLine(const GraphScale& scale) {
  Text axis(kBulletinIndent);
  for (int i = 0; i < 3; ++i) axis.append("---------").append(scale.labels[i]);
  axis.append("--------").append(scale.wideLabel4 ? "" : "-").append(scale.labels[3]);
  axis.append("--------").append(scale.wideLabel5 ? "" : "-").append(scale.labels[4]);
  return axis.append("00+");
}

// One cell per callersPerCell events, cut at capacity as a guard.
std::size_t BarCells(const GraphScale& scale, single value) {
  double length = Divide(value, scale.callersPerCell);
  if (length > scale.capacity) length = scale.capacity;
  const double cells = Floor(length);
  return cells > 0 ? static_cast<std::size_t>(cells) : 0;
}

// The colour test comes first and apart from the row test: a row written
// without a colour of its own shows in the colour of the row before it, and
// a colour whose row is left out stands at the start of the next line. The
// cycle opens with step 1 at the Total callers row.
void AddRows(BulletinSheet& sheet, const GraphScale& scale,
             const std::array<single, kBulletinRows>& values) {
  std::vector<int> steps;
  int step = 0;
  for (int i = 0; i < kBulletinRows; ++i) {
    const BulletinRow& row = kBulletinRowTable[i];
    const single value = values[i];
    if (row.colorAdvance == RowColorAdvance::Always || value > 0) {
      step = step % static_cast<int>(std::size(kRowColors)) + 1;
      steps.push_back(step);
    }
    if (row.written == RowWritten::Always || value >= 1) {
      sheet.rows.push_back({std::move(steps), row.label, BarCells(scale, value), value});
      steps.clear();
    }
  }
  sheet.footerSteps = std::move(steps);
}

}  // namespace

BulletinSheet BuildBulletinSheet(Context& context) {
  DefaultLastDate(context);
  const auto values = BulletinRowValues(context);
  BulletinSheet sheet{context.board.boardName,
                      context.scan.startDate,
                      context.scan.lastDate,
                      AxisLine(context.scale),
                      {},
                      {}};
  AddRows(sheet, context.scale, values);
  return sheet;
}

}  // namespace clogstat
