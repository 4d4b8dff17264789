#include "scan/state_file.h"

namespace clogstat {

void LoadState(Context&) {}
void CreateState(Context&) {}
void SaveState(Context&) {}

}  // namespace clogstat
