#pragma once
// Reading the screen model in tests: the bytes and colours of a stretch of
// one row.

#include <string>

#include "platform/screen_model.h"

namespace clogstat::testing {

// The bytes of columns first to last of a row.
inline std::string RowBytes(const ScreenModel& model, int row, int first, int last) {
  std::string bytes;
  for (int column = first; column <= last; ++column)
    bytes += static_cast<char>(model.At(row, column).character);
  return bytes;
}

// "fg/bg" when every cell of the stretch has those colours, otherwise the
// first column that differs from the first cell ("mixed at 12").
inline std::string RowColors(const ScreenModel& model, int row, int first, int last) {
  const Cell head = model.At(row, first);
  for (int column = first; column <= last; ++column) {
    const Cell cell = model.At(row, column);
    if (cell.foreground != head.foreground || cell.background != head.background)
      return "mixed at " + std::to_string(column);
  }
  return std::to_string(head.foreground) + "/" + std::to_string(head.background);
}

}  // namespace clogstat::testing
