// The program's own question about the processor answers as the compiler's
// survey of its features does.

#include "text/cpu_features.h"

#include <gtest/gtest.h>

namespace clogstat {
namespace {

TEST(CpuFeatures, Avx2AsTheCompilerSeesIt) {
#if defined(CLOGSTAT_X86_DISPATCH)
  __builtin_cpu_init();
  EXPECT_EQ(HaveAvx2(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                            __builtin_cpu_supports("bmi"));
#else
  EXPECT_FALSE(HaveAvx2());
#endif
}

}  // namespace
}  // namespace clogstat
