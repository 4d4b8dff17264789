#include "text/number.h"

#include <cmath>

#include "text/failure.h"

namespace clogstat {

namespace {

// From here on a double rounds to the infinity of single: the largest single
// plus half its spacing (ties go to the even infinity).
constexpr double kSingleOverflow = 0x1.ffffffp127;

}  // namespace

single ToSingle(double value) {
  if (!(std::fabs(value) < kSingleOverflow)) Raise(FailureCode::Overflow);
  return static_cast<single>(value);
}

int RoundToInt(double value) {
  const double rounded = std::nearbyint(value);  // default rounding: halves to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) Raise(FailureCode::Overflow);
  return static_cast<int>(rounded);
}

double Floor(double value) { return std::floor(value); }

double Divide(double a, double b) {
  if (b == 0) Raise(a == 0 ? FailureCode::Overflow : FailureCode::DivisionByZero);
  return a / b;
}

}  // namespace clogstat
