#pragma once
// The wider instructions of the processor, asked once: the loops that use
// them are compiled for them alone and chosen when the program starts, so
// the program still runs on a processor without them.

// CLOGSTAT_SCALAR, a build option, leaves every such loop out: the plain
// loops that a processor of another kind runs are then built and tested
// here too.
#if defined(__SSE2__) && !defined(CLOGSTAT_SCALAR)
#define CLOGSTAT_SSE2 1
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(CLOGSTAT_SCALAR)
#define CLOGSTAT_X86_DISPATCH 1
// The attribute of a function compiled for processors with AVX2 and the bit
// instructions that come with it.
#define CLOGSTAT_AVX2 gnu::target("avx2,popcnt,bmi")
#endif

namespace clogstat {

// AVX2, POPCNT and BMI are there.
bool HaveAvx2();

}  // namespace clogstat
