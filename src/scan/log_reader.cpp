#include "scan/log_reader.h"

namespace clogstat {

void ScanCallersLog(Context&) {}
void EndScan(Context&) {}

}  // namespace clogstat
