#pragma once
// The 80x25 text screen: a code page 437 byte and a pair of colours per cell,
// the cursor and the current colours. Rows and columns count from 1.

#include <array>
#include <cstdint>

namespace clogstat {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

struct ScreenModel {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Cell& At(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }
  const Cell& At(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }

  std::array<Cell, kRows * kColumns> cells{};
  int cursorRow = 1;
  int cursorColumn = 1;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
};

}  // namespace clogstat
