#include "bulletin/graph_scale.h"

#include <algorithm>
#include <cmath>

#include "bulletin/bulletin_rows.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

constexpr double kCapacityStep = 50;
constexpr double kCellsPerCapacity = 10;  // the threshold is capacity x 10

// The axis label of a multiple of labelStep: its last character, or for
// labels 4 and 5 its last two from 10 on.
Text AxisLabel(int index, single multiple) {
  const int width = index >= 3 && multiple >= 10 ? 2 : 1;
  return Text(RightText(FormatNumber(multiple), width));
}

}  // namespace

// The threshold is compared with the exact values, the total callers before
// it is rounded to a single: near 2^25 the rounding moves it by up to 2, which
// can cross a multiple of 500. Above a multiple of 500 (below 2^44 of them) a
// double lies at least its own spacing away, more than the rounding of the
// quotient takes off, so the ceiling is exact.
void FitGraphScale(Context& context) {
  const auto values = BulletinRowValues(context);
  double largest = TotalCallers(context);
  for (std::size_t i = 1; i < values.size(); ++i) largest = std::max<double>(largest, values[i]);
  const double steps = std::ceil(largest / (kCapacityStep * kCellsPerCapacity));
  context.scale.capacity = ToSingle(kCapacityStep * std::max(1.0, steps));
  ComputeGraphScale(context);
}

void ComputeGraphScale(Context& context) {
  GraphScale& scale = context.scale;
  scale.callersPerCell = ToSingle(Floor(scale.capacity / 5.0));
  scale.labelStep = ToSingle(Floor(scale.callersPerCell / 5.0) / 2);
  for (int i = 0; i < 5; ++i)
    scale.labels[i] = AxisLabel(i, ToSingle((i + 1) * static_cast<double>(scale.labelStep)));
  scale.wideLabel4 = scale.wideLabel4 || scale.labels[3].size() > 1;
  scale.wideLabel5 = scale.wideLabel5 || scale.labels[4].size() > 1;
}

}  // namespace clogstat
