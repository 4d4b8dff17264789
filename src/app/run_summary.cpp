#include "app/run_summary.h"

#include <algorithm>

#include "bulletin/bulletin_rows.h"
#include "bulletin/bulletin_writer.h"
#include "text/diagnostic_text.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

std::string Figure(double value) {
  const Text number = FormatNumber(ToSingle(value));
  return number.starts_with(' ') ? number.substr(1) : number;
}

double Connections(const RunTotals& totals) {
  double sum = 0;
  for (const single count : totals.speedCount) sum += count;
  return sum;
}

// A run that went on from a stored caller added the callers after it; a
// first run, every caller the total counts. A log begun afresh at a lower
// number adds none.
double CallersCounted(const Context& context) {
  const double last = context.totals.lastCaller;
  if (!context.scan.resuming) return std::max(0.0, TotalCallers(context));
  return std::max(0.0, last - static_cast<double>(context.loadedTotals.lastCaller));
}

}  // namespace

std::string RunSummary(Context& context) {
  FileSystem& fileSystem = context.platform.fileSystem;
  const double connections = Connections(context.totals) - Connections(context.loadedTotals);
  return "clogstat: counted " + Figure(CallersCounted(context)) + " callers and " +
         Figure(connections) + " connections; " + Figure(TotalCallers(context)) +
         " callers in all; bulletins " +
         ShownHostPath(fileSystem.HostPath(BulletinFilePath(context, BulletinStyle::Plain))) +
         " and " +
         ShownHostPath(fileSystem.HostPath(BulletinFilePath(context, BulletinStyle::Color)));
}

}  // namespace clogstat
