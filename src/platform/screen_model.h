#pragma once
// The 80x25 text screen: a code page 437 byte and a pair of colours per cell,
// the cursor and the current colours. Rows and columns count from 1.
//
// As in the text buffer of a PC, every cell holds its byte and one attribute
// byte (foreground + 16 x background); bytes and attributes lie in two
// arrays, row after row, so that writing a run of cells is two block copies.

#include <array>
#include <cstdint>

namespace clogstat {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

inline constexpr std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 15) | (background & 15) << 4);
}

struct ScreenModel {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kCells = kRows * kColumns;

  static constexpr int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  Cell At(int row, int column) const {
    const int i = Index(row, column);
    return {characters[i], static_cast<std::uint8_t>(attributes[i] & 15),
            static_cast<std::uint8_t>(attributes[i] >> 4)};
  }
  void Set(int row, int column, Cell cell) {
    characters[Index(row, column)] = cell.character;
    attributes[Index(row, column)] = Attribute(cell.foreground, cell.background);
  }

  std::array<std::uint8_t, kCells> characters = Filled(' ');
  std::array<std::uint8_t, kCells> attributes = Filled(Attribute(7, 0));
  int cursorRow = 1;
  // 81 after a write that filled column 80: the next byte starts a new row.
  int cursorColumn = 1;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;

 private:
  static constexpr std::array<std::uint8_t, kCells> Filled(std::uint8_t value) {
    std::array<std::uint8_t, kCells> cells{};
    cells.fill(value);
    return cells;
  }
};

}  // namespace clogstat
