// The CPUs a run may use follow the affinity mask, as `taskset` or a
// systemd unit's AllowedCPUs= sets it: each case on a thread of its own,
// whose mask it narrows.

#include "platform/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace clogstat {
namespace {

// The CPUs of the calling thread's mask, in order.
std::vector<int> MaskCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

// UsableCpus on a thread allowed only the first n CPUs of the mask.
int UsableCpusOnFirst(const std::vector<int>& mask, int n) {
  int usable = 0;
  std::thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < n; ++i) CPU_SET(mask[i], &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    usable = UsableCpus();
  }).join();
  return usable;
}

TEST(UsableCpus, FollowTheAffinityMask) {
  const std::vector<int> mask = MaskCpus();
  const int all = UsableCpus();  // the mask, or fewer under a quota
  EXPECT_GE(all, 1);
  EXPECT_LE(all, static_cast<int>(mask.size()));
  for (int n = 1; n <= std::min<int>(4, static_cast<int>(mask.size())); ++n)
    EXPECT_EQ(UsableCpusOnFirst(mask, n), std::min(n, all)) << n << " CPUs allowed";
}

}  // namespace
}  // namespace clogstat
