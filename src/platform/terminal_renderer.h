#pragma once
// Turns the screen model into the bytes that show it on a terminal: every
// cell as its code page 437 picture in UTF-8 and its colours as SGR
// sequences, with cursor addressing. The renderer remembers what the
// terminal shows and writes only the cells that differ from it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_model.h"

namespace clogstat {

// What leaves a terminal sane: attributes reset, cursor visible.
inline constexpr std::string_view kTerminalRestore = "\x1b[0m\x1b[?25h";

// Where the bytes for the terminal go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// The colours in force on the terminal once a refresh is done.
enum class AfterRefresh {
  TerminalColors,  // the terminal's own, so an interrupted run leaves no colour behind
  ModelColors,     // the model's current colours, for text written after it
};

class TerminalRenderer {
 public:
  // The first refresh clears the terminal and draws every cell.
  explicit TerminalRenderer(ByteSink& sink);

  // Draws the cells that differ from what the terminal shows, then puts the
  // cursor, visible, at the model's cursor (column 80 when it stands past
  // it). Writes nothing when the terminal already shows the model. One
  // Write per refresh.
  void Refresh(const ScreenModel& model, AfterRefresh colors);
  // Attributes reset and cursor visible.
  void Restore();
  // The lines written at the cursor since the last refresh moved it down;
  // line ends from there, in the terminal's colours, bring it to column 1
  // of the row below the model's last (a terminal of 25 rows scrolls).
  void LeaveBelow(int linesWritten);

 private:
  void DrawRow(const ScreenModel& model, int row, bool whole);
  void DrawCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
  void MoveTo(int row, int column);
  void SetColors(int foreground, int background);
  void ResetColors();

  ByteSink& sink_;
  // What the terminal shows, once started.
  std::array<std::uint8_t, ScreenModel::kCells> shownCharacters_{};
  std::array<std::uint8_t, ScreenModel::kCells> shownAttributes_{};
  bool started_ = false;
  bool drawing_ = false;  // the cursor is hidden while cells are drawn
  int row_ = 0;           // the terminal's cursor; 0 when not known
  int column_ = 0;
  int foreground_ = -1;  // the SGR colours in force; -1 for the terminal's own
  int background_ = -1;
  std::string out_;
};

}  // namespace clogstat
