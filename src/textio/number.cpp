/*
 * Narrows doubles to single precision or to a whole number and divides them, raising a failure
 * where the value does not fit or the divisor is zero.
 */
#include "textio/number.h"

#include <cmath>
#include <limits>

#include "textio/failure.h"

namespace clogstat {

single ToSingle(double value) {
  if (std::isnan(value)) Raise(FailureCode::Overflow);
  const auto stored = static_cast<single>(value);
  if (std::isinf(stored)) Raise(FailureCode::Overflow);
  return stored;
}

int RoundToInt(double value) {
  const double rounded = std::nearbyint(value);  // default rounding: halves to even
  // Negated so that a NaN, which fails both comparisons, raises as well.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) Raise(FailureCode::Overflow);
  return static_cast<int>(rounded);
}

double Floor(double value) { return std::floor(value); }

double Divide(double a, double b) {
  if (b == 0) Raise(a == 0 ? FailureCode::Overflow : FailureCode::DivisionByZero);
  return a / b;
}

}  // namespace clogstat
