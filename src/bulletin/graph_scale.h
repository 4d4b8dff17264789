#pragma once
// The bar capacity and axis labels that make every bulletin row fit in the 50
// cells of the axis. One scale per run, fitted after the scan and shared by
// both bulletins.

#include "run/context.h"

namespace clogstat {

// Sets capacity to the smallest multiple of 50, not below 50, whose tenfold
// is not below the largest of the 18 row values (the total callers exact, not
// rounded to a single), then every other field of GraphScale. Computed
// directly rather than in steps of 50, so that no value (1E+20 in an edited
// state file) can keep it growing for ever.
void FitGraphScale(Context& context);
// Derives callersPerCell, labelStep, the five labels and the wide flags from
// capacity. A wide flag once set stays set.
void ComputeGraphScale(Context& context);

}  // namespace clogstat
