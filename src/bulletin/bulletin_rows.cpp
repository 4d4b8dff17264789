#include "bulletin/bulletin_rows.h"

namespace clogstat {
namespace {

constexpr bool EveryLabelIs21Wide() {
  for (const BulletinRow& row : kBulletinRowTable)
    if (row.label.size() != 21) return false;
  return true;
}
static_assert(EveryLabelIs21Wide(), "the bars begin in column 22");

}  // namespace

double TotalCallers(const Context& context) {
  return static_cast<double>(context.totals.lastCaller) -
         static_cast<double>(context.scan.startCaller);
}

std::array<single, kBulletinRows> BulletinRowValues(const Context& context) {
  const RunTotals& t = context.totals;
  const single total = ToSingle(TotalCallers(context));
  return {total,           t.speedCount[0],   t.speedCount[1],  t.speedCount[2],
          t.speedCount[3], t.speedCount[4],   t.speedCount[5],  t.speedCount[6],
          t.newMembers,    t.usedColor,       t.ripColor,       t.bulletinsRead,
          t.lakotaQwk,     t.commentsToSysop, t.failedPassword, t.filesDownloaded,
          t.filesUploaded, t.doorsUsed};
}

}  // namespace clogstat
