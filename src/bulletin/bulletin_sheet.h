#pragma once
// The bulletin as lines, built once from the records: the header, the axis,
// the rows written with the colour steps that come before each, and what the
// footer needs. Every output (the plain and the colour bulletin, the UTF-8
// text, the web page) is one encoder of this sheet, so the rules of the rows
// and of the colour cycle live here alone.

#include <cstddef>
#include <string_view>
#include <vector>

#include "run/context.h"

namespace clogstat {

// The blanks before the header and the axis.
inline constexpr std::string_view kBulletinIndent = "                     ";  // 21
static_assert(kBulletinIndent.size() == 21);

// One step of the row colour cycle: its ANSI sequence and the colour of the
// 16-colour palette it shows (0 to 15, bright from 8 on).
struct RowColor {
  std::string_view ansi;
  int palette;
};

// Steps 1 to 12. Steps 9 to 12 carry no reset and keep the normal intensity
// that step 8 set.
inline constexpr RowColor kRowColors[12] = {
    {"\x1B[0;40;37m\x1B[34;40;1m", 9},
    {"\x1B[0;32;40;1m", 10},
    {"\x1B[0;36;40;1m", 11},
    {"\x1B[0;31;40;1m", 12},
    {"\x1B[0;35;40;1m", 13},
    {"\x1B[0;33;40;1m", 14},
    {"\x1B[0;37;40;1m", 15},
    {"\x1B[0;32;40m", 2},
    {"\x1B[36;40m", 3},
    {"\x1B[31;40m", 4},
    {"\x1B[35;40m", 5},
    {"\x1B[33;40m", 6},
};
inline constexpr RowColor kTitleColor = {"\x1B[0;33;40;1m", 14};  // header and credit
inline constexpr RowColor kAxisColor = {"\x1B[0;32;40;1m", 10};
inline constexpr RowColor kColorOff = {"\x1B[0m", 7};

struct SheetRow {
  std::vector<int> colorSteps;  // the cycle's steps (1 to 12) written before the row
  std::string_view label;       // 21 characters
  std::size_t cells = 0;
  single value = 0;
};

struct BulletinSheet {
  Text boardName;
  Text fromDate;  // as the header shows them
  Text toDate;
  Text axis;  // 74 characters, the indent included
  std::vector<SheetRow> rows;
  std::vector<int> footerSteps;  // steps whose rows were left out after the last row written
};

// An empty lastDate becomes today's date (mm-dd-yy) first, so every output
// of the run shows the same date. "Overflow" for a total beyond the single
// range.
BulletinSheet BuildBulletinSheet(Context& context);

}  // namespace clogstat
