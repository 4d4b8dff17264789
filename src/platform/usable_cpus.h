#pragma once
// The CPUs this process may run on, which a machine's count of online CPUs
// overstates under `taskset`, in a container, or in a systemd unit with
// AllowedCPUs= or CPUQuota=.

#include <optional>
#include <string_view>

namespace clogstat {

// The CPUs of the calling thread's affinity mask, no more than the CPU
// quota of the cgroups it runs in allows (Linux), or of the process's
// affinity mask (Windows). At least 1. Asks the host each time.
int UsableCpus();

// The CPUs a cgroup's cpu.max allows ("QUOTA PERIOD" in microseconds, or
// "max PERIOD"): the quota over the period, rounded up. None for no quota,
// or for a text that is not of that form.
std::optional<int> QuotaCpus(std::string_view cpuMax);

}  // namespace clogstat
