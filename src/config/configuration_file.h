#pragma once
// The configuration file C:\SF\WORK\CLOGSTAT.CFG: six fields read into
// BoardConfig, and the 14-line default written when it cannot be read.

#include "run/context.h"

namespace clogstat {

inline constexpr std::string_view kConfigurationPath = "C:\\SF\\WORK\\CLOGSTAT.CFG";

// The probe (open, read one field, close), then the six fields into
// BoardConfig. Fails into the configuration recovery.
void LoadConfiguration(Context& context);
// The configuration recovery: the default file, then the six fields.
void ConfigurationRecovery(Context& context);
// Creates or replaces the file with the 14 default lines; closes all files.
void WriteDefaultConfiguration(Context& context);

}  // namespace clogstat
