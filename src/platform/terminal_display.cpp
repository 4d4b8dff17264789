#include "platform/host_platform.h"

namespace clogstat {

std::unique_ptr<Display> MakeTerminalDisplay() { return nullptr; }

}  // namespace clogstat
