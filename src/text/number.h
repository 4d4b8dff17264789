#pragma once
// The program's one number type and its conversions to whole numbers. A
// computation keeps its intermediates in double and rounds to single only
// when the result is stored (ToSingle) or formatted.

namespace clogstat {

using single = float;

// Stores a computed value: rounds to nearest single; beyond the single range
// (or not a number) raises "Overflow".
single ToSingle(double value);
// Nearest whole number, halves to even; outside -32768..32767 raises "Overflow".
int RoundToInt(double value);
// The largest whole number not above the value; no range limit.
double Floor(double value);
// a / b; b of 0 raises "Division by zero" (or "Overflow" for 0 / 0).
double Divide(double a, double b);

}  // namespace clogstat
