#include "text/cpu_features.h"

namespace clogstat {

bool HaveAvx2() {
#if defined(CLOGSTAT_X86_DISPATCH)
  __builtin_cpu_init();  // the tests of features may run before the other constructors
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi");
#else
  return false;
#endif
}

}  // namespace clogstat
