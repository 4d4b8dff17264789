#pragma once
// The bar capacity and axis labels that make every bulletin row fit in 50 cells.

#include "app/context.h"

namespace clogstat {

// Fits capacity to the 18 row values (capacity holds 50 on entry) and sets
// every field of GraphScale.
void FitGraphScale(Context& context);
// Derives callersPerCell, labelStep, the labels and the wide flags from capacity.
void ComputeGraphScale(Context& context);

}  // namespace clogstat
