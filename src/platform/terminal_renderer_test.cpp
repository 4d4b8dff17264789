/*
 * Checks the renderer from two sides: the exact bytes it hands to a recording sink, and the
 * picture those bytes make on a terminal emulator. Written passes the recorded bytes to the
 * emulator and empties the sink, so it must be called after a refresh and before ExpectShows
 * compares the emulator with the model.
 */
#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include "support/terminal_emulator.h"
#include "text/cp437.h"

namespace clogstat {
namespace {

using testing::TerminalEmulator;

// Keeps the writes apart, so a test can count them as well as read their bytes.
class RecordingSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

// SGR codes of the text palette: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, then the bright ones.
constexpr int kSgrForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
constexpr int kSgrBackground[8] = {40, 44, 42, 46, 41, 45, 43, 47};

// Every byte and every colour pair somewhere on the screen.
ScreenModel Patchwork() {
  ScreenModel model;
  for (int i = 0; i < ScreenModel::kCells; ++i) {
    // The first 256 cells already hold each byte and each colour pair once: cell 30 has character
    // 30 and the colours 14 and 1.
    model.characters[i] = static_cast<std::uint8_t>(i % 256);
    model.attributes[i] = Attribute(i % 16, i / 16 % 16);
  }
  model.cursorRow = 14;
  model.cursorColumn = 1;
  return model;
}

void ExpectShows(const TerminalEmulator& terminal, const ScreenModel& model) {
  EXPECT_EQ(terminal.faults, std::vector<std::string>{});
  for (int row = 1; row <= ScreenModel::kRows; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const Cell cell = model.At(row, column);
      const testing::TerminalCell& shown = terminal.At(row, column);
      // An ASSERT, so the first wrong cell ends the comparison instead of a report for each cell
      // of the screen.
      ASSERT_EQ(shown.glyph, Cp437CodePoint(cell.character)) << row << "," << column;
      ASSERT_EQ(shown.foreground, kSgrForeground[cell.foreground]) << row << "," << column;
      // Backgrounds have no bright codes here, so 9 is expected to look like 1.
      ASSERT_EQ(shown.background, kSgrBackground[cell.background % 8]) << row << "," << column;
    }
  EXPECT_EQ(terminal.row, model.cursorRow);
  EXPECT_EQ(terminal.column, std::min(model.cursorColumn, 80));
  EXPECT_TRUE(terminal.cursorVisible);
}

class TerminalRendererTest : public ::testing::Test {
 protected:
  // Feeds what the renderer wrote since the last call to the terminal.
  std::string Written() {
    std::string bytes;
    for (const std::string& write : sink.writes) bytes += write;
    sink.writes.clear();
    terminal.Feed(bytes);
    return bytes;
  }

  RecordingSink sink;
  // Declared after the sink, to which it keeps a reference.
  TerminalRenderer renderer{sink};
  TerminalEmulator terminal;
};

TEST_F(TerminalRendererTest, FirstRefreshClearsTheTerminalAndShowsEveryCell) {
  const ScreenModel model = Patchwork();
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  // Counted before Written, which empties the sink.
  ASSERT_EQ(sink.writes.size(), 1u);
  const std::string bytes = Written();
  EXPECT_TRUE(bytes.starts_with("\x1b[?25l")) << "the cursor hides while drawing";
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[?1049"), std::string::npos) << "no alternate screen";
  ExpectShows(terminal, model);
  EXPECT_EQ(terminal.foreground, -1) << "the terminal's own colours are back";
}

TEST_F(TerminalRendererTest, ControlBytesInTextsArriveAsPictures) {
  ScreenModel model;
  // Sent raw, these would ring the bell, move the cursor, clear the screen, switch to the
  // alternate screen and set the title. The 26 bytes fit in row 12 from column 20 on.
  const std::string hostile = "\x07\x08\t\n\f\r\x1b[2J\x1b[?1049h\x1b]0;x\x07\x7f\x9b";
  for (std::size_t i = 0; i < hostile.size(); ++i)
    model.characters[ScreenModel::Index(12, 20) + i] = static_cast<std::uint8_t>(hostile[i]);
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  const std::string bytes = Written();
  ExpectShows(terminal, model);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The escape byte is let through because the renderer's own sequences begin with it. The
    // pictures are multi-byte UTF-8, whose bytes are all 0x80 or above.
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1B) << "raw control byte " << int{byte};
    EXPECT_NE(byte, 0x7F);
  }
  EXPECT_EQ(terminal.At(12, 20).glyph, U'\u2022');  // the bell
  // The first escape is at index 6 of the text, hence column 20 + 6.
  EXPECT_EQ(terminal.At(12, 26).glyph, U'\u2190');  // the escape
  EXPECT_EQ(terminal.At(12, 27).glyph, U'[');
}

TEST_F(TerminalRendererTest, AnUnchangedModelWritesNothing) {
  const ScreenModel model = Patchwork();
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  sink.writes.clear();
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  EXPECT_TRUE(sink.writes.empty());
}

TEST_F(TerminalRendererTest, OnlyTheChangedCellsAreWritten) {
  ScreenModel model;
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  Written();
  model.Set(5, 10, Cell{'A', 14, 9});
  model.Set(5, 11, Cell{'B', 14, 9});
  model.Set(20, 80, Cell{0xCD, 10, 9});
  // Next to the previous cell in model order, yet it needs an address: after column 80 the
  // renderer counts itself at column 81 of row 20.
  model.Set(21, 1, Cell{'C', 10, 9});
  model.cursorRow = 13;
  model.cursorColumn = 1;
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  // B follows A with neither address nor colours, as both still hold. The cell at 20;80 changes
  // only its foreground, 10 giving 90 + 2 = 92, and C keeps those colours. The cursor is placed
  // and the colours reset before it is shown again.
  EXPECT_EQ(Written(),
            "\x1b[?25l"
            "\x1b[5;10H\x1b[93;44mAB"
            "\x1b[20;80H\x1b[92m\u2550"
            "\x1b[21;1HC"
            "\x1b[13;1H\x1b[0m\x1b[?25h");
  ExpectShows(terminal, model);
}

TEST_F(TerminalRendererTest, ACursorMoveAloneIsWrittenAlone) {
  ScreenModel model;
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  Written();
  model.cursorRow = 25;
  model.cursorColumn = 81;  // after a write that filled column 80
  renderer.Refresh(model, AfterRefresh::TerminalColors);
  // No cell was drawn, so nothing hides or shows the cursor, and the colours were already reset.
  // Column 81 is brought back to 80.
  EXPECT_EQ(Written(), "\x1b[25;80H");
}

TEST_F(TerminalRendererTest, ModelColorsStayInForceForTextWrittenAfterwards) {
  ScreenModel model = Patchwork();
  model.foreground = 14;
  model.background = 9;
  renderer.Refresh(model, AfterRefresh::ModelColors);
  Written();
  ExpectShows(terminal, model);
  // The model's 14 on 9, not the colours of the last cell drawn.
  EXPECT_EQ(terminal.foreground, 93);
  EXPECT_EQ(terminal.background, 44);
  renderer.Restore();
  // Restore writes by itself, with no refresh needed to send its bytes.
  EXPECT_EQ(Written(), "\x1b[0m\x1b[?25h");
}

}  // namespace
}  // namespace clogstat
