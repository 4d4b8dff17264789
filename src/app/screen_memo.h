#pragma once
// What the progress panel's elements drew last. The scan redraws the clock
// panel and the caller fields for every record; when the values, the
// colours in force and the element's rows are as it left them, the drawing
// would change nothing, and the element only puts the cursor where the
// drawing would leave it.

#include <array>
#include <cstdint>

namespace clogstat {

struct DrawnElement {
  bool drawn = false;
  std::uint64_t shown = 0;  // the values it showed, packed
  std::uint8_t colors = 0;  // the colours in force when it was called, as an attribute
  std::array<std::uint32_t, 3> rowVersions{};  // of its rows, right after it drew
};

struct ScreenMemo {
  DrawnElement clockPanel;     // rows 21 to 23
  DrawnElement searching;      // row 12
  DrawnElement currentCaller;  // rows 11 to 13: its labels and the separator below
};

}  // namespace clogstat
