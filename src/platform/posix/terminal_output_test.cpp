// The terminal display on the program's own standard output.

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

// Runs the action with standard output on the given descriptor.
template <typename Action>
void WithStandardOutput(int descriptor, Action action) {
  // Text still in stdio's buffer would otherwise come out on the new descriptor once it is
  // flushed.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(descriptor, STDOUT_FILENO);
  action();
  // Flushed again before the switch back, so that what the action printed goes to its own
  // descriptor.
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
  // The display is destroyed as the lambda returns, while standard output is still the slave, so
  // its closing bytes reach the master too. A failed ASSERT leaves only the lambda, and standard
  // output is still put back.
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
  // The slave is still open, so a blocking read would wait forever once the output is drained; a
  // non-blocking one returns -1 and ends the loop.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  ::close(slave);
  ::close(master);
  testing::TerminalEmulator terminal;
  terminal.Feed(shown);
  EXPECT_EQ(terminal.faults, std::vector<std::string>{});
  // Byte 7 is drawn as its code page 437 glyph, a bullet, not sounded as a bell: it takes column
  // 1, "ok" columns 2 and 3, and the cursor rests at 4.
  EXPECT_EQ(terminal.At(1, 1).glyph, U'\u2022');
  EXPECT_EQ(terminal.At(1, 3).glyph, U'k');
  EXPECT_EQ(terminal.row, 1);
  EXPECT_EQ(terminal.column, 4);
  EXPECT_TRUE(shown.ends_with("\x1b[0m\x1b[?25h"));
}

}  // namespace
}  // namespace clogstat
