/*
 * Brings a terminal up to a screen model by sending only the differences. Refresh goes through the
 * rows, DrawRow finds the changed cells, and DrawCell sends them through MoveTo and SetColors,
 * which stay silent when the terminal's cursor or colours already fit. The bytes of a refresh
 * gather in one buffer and reach the sink in a single write. This relies on the remembered cells,
 * cursor and colours matching the terminal, so code that sends a sequence must update them too.
 */
#include "platform/terminal_renderer.h"

#include <algorithm>
#include <cstring>

#include "text/cp437.h"

namespace clogstat {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetColors = "\x1b[0m";
constexpr std::string_view kClearTerminal = "\x1b[H\x1b[2J";

// The text palette (0 black, 1 blue, 2 green, 3 cyan, 4 red, ...) in the
// order of the SGR colours (0 black, 1 red, 2 green, 3 yellow, 4 blue, ...).
constexpr int kSgrColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 3 chooses the bright range: 6 gives 30 + 3 = 33, and 14 gives 90 + 3 = 93.
int SgrForeground(int color) { return (color & 8 ? 90 : 30) + kSgrColor[color & 7]; }
int SgrBackground(int color) { return 40 + kSgrColor[color & 7]; }

// Writes at most two digits, so the value must lie in 0 to 99. Columns up to 80 and SGR codes up
// to 97 fit.
void AppendDecimal(std::string& out, int value) {
  if (value >= 10) out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

TerminalRenderer::TerminalRenderer(ByteSink& sink) : sink_(sink) { out_.reserve(32 * 1024); }

void TerminalRenderer::Refresh(const ScreenModel& model, AfterRefresh colors) {
  out_.clear();
  const bool whole = !started_;
  if (whole) {
    out_.append(kHideCursor).append(kResetColors).append(kClearTerminal);
    started_ = drawing_ = true;
    row_ = column_ = 1;
    foreground_ = background_ = -1;
  }
  for (int row = 1; row <= ScreenModel::kRows; ++row) DrawRow(model, row, whole);
  MoveTo(model.cursorRow, std::min(model.cursorColumn, ScreenModel::kColumns));
  if (colors == AfterRefresh::ModelColors)
    SetColors(model.foreground, model.background);
  else
    ResetColors();
  // Sent only if a drawn cell or the first refresh hid the cursor, so a mere cursor move carries
  // no show sequence.
  if (drawing_) out_.append(kShowCursor);
  drawing_ = false;
  if (!out_.empty()) sink_.Write(out_);
}

// Writes at once, past the buffer. The cursor does not move, so only the colours are forgotten.
void TerminalRenderer::Restore() {
  sink_.Write(kTerminalRestore);
  foreground_ = background_ = -1;
}

void TerminalRenderer::LeaveBelow(int linesWritten) {
  out_.clear();
  ResetColors();
  // With the cursor left on row 13 and 2 lines written since, the loop runs from 15 to 25 and its
  // 11 line ends reach row 26.
  for (int row = row_ + linesWritten; row <= ScreenModel::kRows; ++row) out_.append("\r\n");
  if (!out_.empty()) sink_.Write(out_);
  // No cell has row or column 0, so the next MoveTo is sure to send an address.
  row_ = column_ = 0;
}

// A row that is the same as shown is passed over with two compares.
void TerminalRenderer::DrawRow(const ScreenModel& model, int row, bool whole) {
  const int first = ScreenModel::Index(row, 1);
  const std::uint8_t* characters = &model.characters[first];
  const std::uint8_t* attributes = &model.attributes[first];
  std::uint8_t* shownCharacters = &shownCharacters_[first];
  std::uint8_t* shownAttributes = &shownAttributes_[first];
  constexpr std::size_t kWidth = ScreenModel::kColumns;
  if (!whole && std::memcmp(characters, shownCharacters, kWidth) == 0 &&
      std::memcmp(attributes, shownAttributes, kWidth) == 0)
    return;
  for (std::size_t i = 0; i < kWidth; ++i) {
    // A skipped cell leaves column_ behind, which makes MoveTo address the next changed one;
    // adjacent changed cells follow each other without an address.
    if (!whole && characters[i] == shownCharacters[i] && attributes[i] == shownAttributes[i])
      continue;
    DrawCell(row, static_cast<int>(i) + 1, characters[i], attributes[i]);
    shownCharacters[i] = characters[i];
    shownAttributes[i] = attributes[i];
  }
}

void TerminalRenderer::DrawCell(int row, int column, std::uint8_t character,
                                std::uint8_t attribute) {
  if (!drawing_) out_.append(kHideCursor);
  drawing_ = true;
  MoveTo(row, column);
  SetColors(attribute & 15, attribute >> 4);
  out_.append(Cp437Glyph(character));
  // Past column 80 the terminal holds the cursor there until the next byte:
  // column 81 matches no cell, so the next one is addressed again.
  ++column_;
}

void TerminalRenderer::MoveTo(int row, int column) {
  if (row == row_ && column == column_) return;
  out_.append("\x1b[");
  AppendDecimal(out_, row);
  out_ += ';';
  AppendDecimal(out_, column);
  out_ += 'H';
  row_ = row;
  column_ = column;
}

void TerminalRenderer::SetColors(int foreground, int background) {
  const int sgrForeground = SgrForeground(foreground);
  const int sgrBackground = SgrBackground(background);
  if (sgrForeground == foreground_ && sgrBackground == background_) return;
  out_.append("\x1b[");
  if (sgrForeground != foreground_) AppendDecimal(out_, sgrForeground);
  // The separator is needed only when both codes are sent: going from 93 on 44 to 92 on 44 sends
  // just 92.
  if (sgrForeground != foreground_ && sgrBackground != background_) out_ += ';';
  if (sgrBackground != background_) AppendDecimal(out_, sgrBackground);
  out_ += 'm';
  foreground_ = sgrForeground;
  background_ = sgrBackground;
}

void TerminalRenderer::ResetColors() {
  if (foreground_ == -1 && background_ == -1) return;
  out_.append(kResetColors);
  foreground_ = background_ = -1;
}

}  // namespace clogstat
