// The CPU quota of a cgroup's cpu.max, as the kernel writes it and as it
// must not be misread.

#include "platform/usable_cpus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace clogstat {
namespace {

TEST(QuotaCpus, TheQuotaOverThePeriodRoundedUp) {
  const struct {
    std::string_view cpuMax;
    std::optional<int> cpus;
  } cases[] = {
      {"max 100000\n", std::nullopt},  // no quota: the default
      {"100000 100000\n", 1},
      {"200000 100000\n", 2},
      {"150000 100000\n", 2},  // CPUQuota=150%
      {"50000 100000\n", 1},   // half a CPU is still one to run on
      {"1000 1000", 1},        // without the line end
      {"18446744073709551615 1\n", 2147483647},
      {"", std::nullopt},
      {"max\n", std::nullopt},
      {"100000\n", std::nullopt},
      {"100000 0\n", std::nullopt},
      {"0 100000\n", std::nullopt},
      {"100000  100000\n", std::nullopt},
      {"-100000 100000\n", std::nullopt},
      {"100000 100000 x\n", std::nullopt},
      {"100000 100000\n\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotaCpus(c.cpuMax), c.cpus) << '"' << c.cpuMax << '"';
}

}  // namespace
}  // namespace clogstat
