#include "config/configuration_file.h"

namespace clogstat {

void LoadConfiguration(Context&) {}
void ConfigurationRecovery(Context&) {}
void WriteDefaultConfiguration(Context&) {}

}  // namespace clogstat
