#include "platform/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host_platform.h"
#include "screen/console.h"
#include "support/fixed_clock.h"
#include "support/terminal_emulator.h"

namespace clogstat {
namespace {

std::int64_t fakeNow = 0;
std::int64_t FakeTicks() { return fakeNow; }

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
  std::unique_ptr<TerminalDisplay> display =
      std::make_unique<TerminalDisplay>(std::make_unique<SharedSink>(bytes), FakeTicks);
};

TEST_F(TerminalDisplayTest, IsDueOncePerInterval) {
  EXPECT_EQ(AskFor(1), 1) << "the first question finds a refresh due";
  EXPECT_FALSE(Take().empty());
  model.Set(3, 3, Cell{'x', 7, 0});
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
  EXPECT_EQ(terminal.foreground, 93);
  EXPECT_EQ(terminal.background, 44);
}

TEST_F(TerminalDisplayTest, DestroyingItLeavesTheTerminalSane) {
  display->Flush(model);
  Take();
  display.reset();
  EXPECT_EQ(Take(), "\x1b[0m\x1b[?25h");
}

// Runs the action with standard output on the given descriptor.
template <typename Action>
void WithStandardOutput(int descriptor, Action action) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(descriptor, STDOUT_FILENO);
  action();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
}

TEST(MakeTerminalDisplay, NoneWhenStandardOutputIsNotATerminal) {
  const int devNull = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(devNull, 0);
  WithStandardOutput(devNull, [] { EXPECT_EQ(MakeTerminalDisplay(), nullptr); });
  ::close(devNull);
}

TEST(MakeTerminalDisplay, DrawsOnATerminalAndLeavesItSane) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  WithStandardOutput(slave, [] {
    testing::FixedClock clock;
    auto display = MakeTerminalDisplay();
    ASSERT_NE(display, nullptr);
    Console console(clock, display.get());
    console.ClearScreen();
    console.PrintText("\x07ok", LineEnd::Open);
    console.Flush();
  });

  std::string shown;
  char buffer[4096];
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  ::close(slave);
  ::close(master);
  testing::TerminalEmulator terminal;
  terminal.Feed(shown);
  EXPECT_EQ(terminal.faults, std::vector<std::string>{});
  EXPECT_EQ(terminal.At(1, 1).glyph, U'\u2022');
  EXPECT_EQ(terminal.At(1, 3).glyph, U'k');
  EXPECT_EQ(terminal.row, 1);
  EXPECT_EQ(terminal.column, 4);
  EXPECT_TRUE(shown.ends_with("\x1b[0m\x1b[?25h"));
}

}  // namespace
}  // namespace clogstat
