#include "platform/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/host_platform.h"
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
  // Reports changes until the display looks at its clock again.
  void ChangeFor(int changes) {
    for (int i = 0; i < changes; ++i) display->Changed(model);
  }

  std::string bytes;
  ScreenModel model;
  std::unique_ptr<TerminalDisplay> display =
      std::make_unique<TerminalDisplay>(std::make_unique<SharedSink>(bytes), FakeTicks);
};

TEST_F(TerminalDisplayTest, RefreshesAtMostOncePerInterval) {
  display->Changed(model);
  EXPECT_FALSE(Take().empty()) << "the first change is shown at once";
  model.Set(3, 3, Cell{'x', 7, 0});
  fakeNow += TerminalDisplay::kRefreshInterval - 1;
  ChangeFor(10 * TerminalDisplay::kChangesPerClockCheck);
  EXPECT_EQ(Take(), "");
  fakeNow += 1;
  ChangeFor(TerminalDisplay::kChangesPerClockCheck);
  EXPECT_NE(Take().find('x'), std::string::npos);
}

TEST_F(TerminalDisplayTest, FlushShowsTheModelAtOnceInItsColours) {
  testing::TerminalEmulator terminal;
  display->Changed(model);
  model.Set(12, 40, Cell{'z', 10, 9});
  model.cursorRow = 13;
  model.foreground = 14;
  model.background = 9;
  display->Changed(model);  // within the interval: coalesced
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
