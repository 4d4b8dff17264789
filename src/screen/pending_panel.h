#pragma once
// What the progress panel's elements put off. While a display shows the
// screen, the scan's elements only note their values, and the console
// applies them when the display is due or before anything else touches the
// screen: the scan redraws the panel for every record, and a terminal shows
// only some frames of it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "screen/console.h"
#include "text/number.h"

namespace clogstat {

// The numbers written at one place since the last apply whose ends still
// show: each one is longer than every later one, the last is the latest.
// Whole numbers below 10^7 print in 3 to 9 characters, so at most 7 stand.
struct PendingNumbers {
  void Add(single value, int length) {
    while (count > 0 && lengths[count - 1] <= length) --count;
    values[count] = value;
    lengths[count] = static_cast<std::uint8_t>(length);
    ++count;
  }

  std::array<single, 7> values{};
  std::array<std::uint8_t, 7> lengths{};
  int count = 0;
};

// A text written at one place since the last apply: each cell holds the
// latest write that reached it, all in the same colours.
struct PendingText {
  static constexpr std::size_t kRoom = 12;  // the last date's room, columns 20 to 31
  void Add(std::string_view text) {
    std::memcpy(cells.data(), text.data(), text.size());
    length = std::max(length, text.size());
    written = true;
  }
  std::string_view Shown() const { return {cells.data(), length}; }

  std::array<char, kRoom> cells{};
  std::size_t length = 0;
  bool written = false;
};

// The panel's elements put off, all called in the panel's colours. Their
// cells do not overlap, so applying each part once gives what drawing every
// call at once gives.
struct PendingPanel final : DeferredDrawing {
  enum class CallerLabel : std::uint8_t { None, Searching, Current };

  void Apply(Console& console) override;

  // The clock panel, with the time of day when the drawing is applied: the
  // clock is read once per frame, not once per caller record, and the time
  // a frame shows is the one at which it is drawn.
  bool clockPanel = false;
  CallerLabel label = CallerLabel::None;
  bool processedLabels = false;    // "PROCESSED:" and the separator below
  PendingNumbers callerNumbers;    // row 12 from column 49
  PendingNumbers processedCounts;  // row 12 from column 62, in brackets
  PendingText lastDate;            // row 12 from column 20
  int cursorRow = 1;               // where the last element left the cursor, at column 1
};

}  // namespace clogstat
