#include "bulletin/graph_scale.h"

#include <algorithm>
#include <cmath>

#include "bulletin/bulletin_rows.h"
#include "textio/number_format.h"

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

void FitGraphScale(Context& context) {
  const auto values = BulletinRowValues(context);
  const single largest = *std::max_element(values.begin(), values.end());
  // Steps of 50 needed. A single over 500 that lies above a whole number is
  // never rounded down onto it in double, so the ceiling is exact.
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
