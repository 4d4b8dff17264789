#include "text/cpu_features.h"

#if defined(CLOGSTAT_X86_DISPATCH) && __has_include(<sys/platform/x86.h>)
// The header of glibc 2.36 spells C's boolean type, which clang's C++ lacks.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#define CLOGSTAT_LIBC_FEATURES 1
#elif defined(CLOGSTAT_X86_DISPATCH)
#include <cpuid.h>
#endif

namespace clogstat {
namespace {

#if defined(CLOGSTAT_LIBC_FEATURES)
// The C library asked the processor when the program was loaded, and knows
// what the system lets it use: under a hypervisor each question to the
// processor is a trap, and an idle run starts for little else.
bool AskAvx2() {
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(POPCNT) && CPU_FEATURE_ACTIVE(BMI1);
}
#elif defined(CLOGSTAT_X86_DISPATCH)
// Two questions to the processor and one to the system, not the compiler's
// whole survey of features: under a hypervisor each question is a trap,
// and an idle run starts for little else.
bool AskAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  constexpr unsigned kPopcnt = 1u << 23, kOsSavesState = 1u << 27, kAvx = 1u << 28;
  if ((c & (kPopcnt | kOsSavesState | kAvx)) != (kPopcnt | kOsSavesState | kAvx)) return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  constexpr unsigned kVectorState = 0x6;  // the system keeps the SSE and AVX registers
  if ((low & kVectorState) != kVectorState) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  constexpr unsigned kBmi = 1u << 3, kAvx2 = 1u << 5;
  return (b & (kBmi | kAvx2)) == (kBmi | kAvx2);
}
#endif

}  // namespace

bool HaveAvx2() {
#if defined(CLOGSTAT_X86_DISPATCH)
  static const bool have =
      AskAvx2();  // the tests of features may run before the other constructors
  return have;
#else
  return false;
#endif
}

}  // namespace clogstat
