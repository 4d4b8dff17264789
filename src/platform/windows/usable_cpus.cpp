#include "platform/usable_cpus.h"

#include <windows.h>

#include <bit>
#include <cstdint>

namespace clogstat {

// The process's affinity mask, which a job or `start /affinity` narrows;
// the machine's CPUs when it cannot be asked.
int UsableCpus() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return std::popcount(static_cast<std::uint64_t>(process));
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

}  // namespace clogstat
