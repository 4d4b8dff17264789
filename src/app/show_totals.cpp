#include "app/show_totals.h"

#include "bulletin/bulletin_rows.h"
#include "bulletin/figures_json.h"
#include "scan/position_file.h"
#include "scan/state_file.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

// The place of the position file whose state CRC matches the state file as
// it was loaded, new or old; none when no place proves it.
std::optional<LogPosition> PlaceOfLoadedState(Context& context) {
  ReadStoredPlace(context);
  return context.storedPlace;
}

std::string TotalsText(Context& context) {
  const RunTotals& totals = context.totals;
  std::string text;
  for (const BulletinRow& row : kBulletinRowTable) {
    if (row.slot == Slot::LastCaller) continue;  // the total callers needs the callers log
    const single value = totals.At(row.slot);
    if (row.written == RowWritten::Always || value >= 1)
      text.append(row.label).append(FormatNumber(value)).append("\n");
  }
  text.append("       Last caller : ").append(FormatNumber(totals.lastCaller)).append("\n");
  const std::optional<LogPosition> place = PlaceOfLoadedState(context);
  text.append("          Position : ");
  if (place)
    text.append("byte ").append(std::to_string(place->end)).append(" of the callers log\n");
  else
    text.append("none (CLOGHIST.POS does not prove CLOGHIST.DAT)\n");
  return text;
}

}  // namespace

std::string StoredTotals(Context& context, bool asJson) {
  LoadState(context);
  context.files.CloseAllFiles();
  return asJson ? StoredTotalsJson(context.totals) : TotalsText(context);
}

}  // namespace clogstat
