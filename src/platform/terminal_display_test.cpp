/*
 * Drives the display with a clock set by hand and a sink that appends to a string of the
 * fixture's. The tests take the bytes written so far and judge them directly or through a terminal
 * emulator.
 */
#include "platform/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/terminal_emulator.h"

namespace clogstat {
namespace {

// A global, because Ticks is a plain function pointer and can carry no state.
std::int64_t fakeNow = 0;
std::int64_t FakeTicks() { return fakeNow; }

// Keeps only a reference, so the bytes can still be read after the display has destroyed the sink
// it owns.
class SharedSink : public ByteSink {
 public:
  explicit SharedSink(std::string& bytes) : bytes_(bytes) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }

 private:
  std::string& bytes_;
};

class TerminalDisplayTest : public ::testing::Test {
 protected:
  TerminalDisplayTest() { fakeNow = 1000; }
  // What the display wrote since the last call.
  std::string Take() { return std::exchange(bytes, {}); }
  // Asks whether a refresh is due, refreshing when it is; the number of refreshes.
  int AskFor(int questions) {
    int refreshes = 0;
    for (int i = 0; i < questions; ++i)
      if (display->Due()) display->Refresh(model), ++refreshes;
    return refreshes;
  }

  std::string bytes;
  ScreenModel model;
  // Declared after bytes, so it is destroyed first and its destructor still has a string to write
  // to.
  std::unique_ptr<TerminalDisplay> display =
      std::make_unique<TerminalDisplay>(std::make_unique<SharedSink>(bytes), FakeTicks);
};

TEST_F(TerminalDisplayTest, IsDueOncePerInterval) {
  EXPECT_EQ(AskFor(1), 1) << "the first question finds a refresh due";
  EXPECT_FALSE(Take().empty());
  model.Set(3, 3, Cell{'x', 7, 0});
  // The refresh at 1000 made the next one due at 1100; this is 1099.
  fakeNow += TerminalDisplay::kRefreshInterval - 1;
  EXPECT_EQ(AskFor(10), 0);
  EXPECT_EQ(Take(), "");
  fakeNow += 1;
  EXPECT_EQ(AskFor(1), 1);
  EXPECT_NE(Take().find('x'), std::string::npos);
  fakeNow += 10 * TerminalDisplay::kRefreshInterval;
  EXPECT_EQ(AskFor(2), 1) << "one per interval";
}

TEST_F(TerminalDisplayTest, FlushShowsTheModelAtOnceInItsColours) {
  testing::TerminalEmulator terminal;
  // Uses up the first refresh. Its bytes are left untaken, so the emulator later gets the full
  // drawing followed by the flush.
  AskFor(1);
  model.Set(12, 40, Cell{'z', 10, 9});
  model.cursorRow = 13;
  model.foreground = 14;
  model.background = 9;
  EXPECT_EQ(AskFor(1), 0);  // within the interval
  display->Flush(model);
  terminal.Feed(Take());
  EXPECT_EQ(terminal.faults, std::vector<std::string>{});
  EXPECT_EQ(terminal.At(12, 40).glyph, U'z');
  EXPECT_EQ(terminal.row, 13);
  EXPECT_EQ(terminal.column, 1);
  // Colour 14 is bright 6, sent as 90 + 3; background 9 loses its bright bit and is sent as 40 +
  // 4.
  EXPECT_EQ(terminal.foreground, 93);
  EXPECT_EQ(terminal.background, 44);
}

TEST_F(TerminalDisplayTest, DestroyingItLeavesTheTerminalSane) {
  display->Flush(model);
  Take();
  display.reset();
  EXPECT_EQ(Take(), "\x1b[0m\x1b[?25h");
}

}  // namespace
}  // namespace clogstat
