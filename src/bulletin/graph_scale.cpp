#include "bulletin/graph_scale.h"

namespace clogstat {

void FitGraphScale(Context&) {}
void ComputeGraphScale(Context&) {}

}  // namespace clogstat
