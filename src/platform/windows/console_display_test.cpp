// The display on a console screen of its own, made for the test.

#include "platform/windows/console_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "screen/console.h"
#include "support/fixed_clock.h"

namespace clogstat {
namespace {

constexpr DWORD kSysopMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
constexpr WORD kSysopColours = FOREGROUND_RED | FOREGROUND_GREEN | BACKGROUND_BLUE;

DWORD ModeOf(HANDLE console) {
  DWORD mode = 0;
  GetConsoleMode(console, &mode);
  return mode;
}

WORD ColoursOf(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  return info.wAttributes;
}

class WindowsConsole : public ::testing::Test {
 protected:
  WindowsConsole()
      : screen_(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr)) {}
  ~WindowsConsole() override {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
  }

  DWORD Mode() const { return ModeOf(screen_); }
  WORD Colours() const { return ColoursOf(screen_); }

  HANDLE screen_;
};

// A process without a console (wine started outside a terminal) cannot
// make a screen; scripts/test-windows.sh runs the tests on a terminal.
TEST_F(WindowsConsole, DrawsAndPutsTheConsoleBack) {
  if (screen_ == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console";
  ASSERT_TRUE(SetConsoleMode(screen_, kSysopMode));
  ASSERT_TRUE(SetConsoleTextAttribute(screen_, kSysopColours));
  {
    auto display = MakeConsoleDisplay(screen_);
    ASSERT_NE(display, nullptr);
    EXPECT_NE(Mode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    testing::FixedClock clock;
    Console console(clock, display.get());
    console.ClearScreen();
    console.PrintText("\x07ok \xfe", LineEnd::Open);
    console.Flush();
  }
  EXPECT_EQ(Mode(), kSysopMode);
  EXPECT_EQ(Colours(), kSysopColours);
}

// The program built beside the tests.
std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"clogstat.exe";
}

// The program started on the console with drive C: mapped.
PROCESS_INFORMATION StartProgram(const std::filesystem::path& driveC) {
  SetEnvironmentVariableW(L"CLOGSTAT_DRIVE_C", driveC.c_str());
  std::wstring command = L"\"" + ProgramPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    process.hProcess = nullptr;
  SetEnvironmentVariableW(L"CLOGSTAT_DRIVE_C", nullptr);
  return process;
}

// Its exit status; 255 when it did not start or did not end in time.
DWORD WaitForProgram(const PROCESS_INFORMATION& process) {
  if (process.hProcess == nullptr) return 255;
  DWORD status = 255;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &status);
  else
    TerminateProcess(process.hProcess, 255);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

// The console's mode and colours, set to the sysop's for a run and put
// back as they were afterwards.
class SysopConsole {
 public:
  SysopConsole()
      : console_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr)) {
    if (!GetConsoleMode(console_, &mode_)) return;
    GetConsoleScreenBufferInfo(console_, &info_);
    present_ =
        SetConsoleMode(console_, kSysopMode) && SetConsoleTextAttribute(console_, kSysopColours);
  }
  ~SysopConsole() {
    SetConsoleMode(console_, mode_);
    SetConsoleTextAttribute(console_, info_.wAttributes);
    CloseHandle(console_);
  }
  SysopConsole(const SysopConsole&) = delete;
  SysopConsole& operator=(const SysopConsole&) = delete;

  bool Present() const { return present_; }
  DWORD Mode() const { return ModeOf(console_); }
  WORD Colours() const { return ColoursOf(console_); }

 private:
  HANDLE console_;
  DWORD mode_ = 0;
  CONSOLE_SCREEN_BUFFER_INFO info_{};
  bool present_ = false;
};

// An empty board in a folder of its own, removed afterwards.
class TemporaryBoard {
 public:
  explicit TemporaryBoard(const char* name)
      : root_(std::filesystem::temp_directory_path() /
              (std::string(name) + "-" + std::to_string(GetCurrentProcessId()))) {
    std::filesystem::create_directories(root_ / "SF" / "WORK");
    std::filesystem::create_directories(root_ / "SF" / "DISPLAY");
  }
  ~TemporaryBoard() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TemporaryBoard(const TemporaryBoard&) = delete;
  TemporaryBoard& operator=(const TemporaryBoard&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  bool Holds(const char* folder, const char* file) const {
    return std::filesystem::exists(root_ / "SF" / folder / file);
  }

 private:
  std::filesystem::path root_;
};

TEST(WindowsConsoleRun, LeavesTheConsoleAsItFoundIt) {
  SysopConsole console;
  if (!console.Present()) GTEST_SKIP() << "no console";
  TemporaryBoard board("clogstat-console");
  EXPECT_EQ(WaitForProgram(StartProgram(board.Root())), 0u);
  EXPECT_TRUE(board.Holds("DISPLAY", "BULLET8.BBS"));
  EXPECT_EQ(console.Mode(), kSysopMode);
  EXPECT_EQ(console.Colours(), kSysopColours);
}

// The test itself lives through the Ctrl+C it sends to its console.
BOOL WINAPI IgnoreControl(DWORD) { return TRUE; }

// Ctrl+C ends a run at once with status 130, writes nothing, and puts the
// console back. The run gets it while it waits for the lock that the test
// holds.
TEST(WindowsConsoleRun, CtrlCEndsTheRunWithStatus130) {
  SysopConsole console;
  if (!console.Present()) GTEST_SKIP() << "no console";
  TemporaryBoard board("clogstat-interrupted");
  const HANDLE lock = CreateFileW((board.Root() / "SF" / "WORK" / "CLOGSTAT.LCK").c_str(),
                                  GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
  const PROCESS_INFORMATION process = StartProgram(board.Root());
  ASSERT_NE(process.hProcess, nullptr);
  // The program takes the console for its screen once its handler is in
  // place, notes how the console was just after, and then waits a minute
  // for the lock.
  for (int waited = 0; console.Mode() == kSysopMode && waited < 3000; ++waited)
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_NE(console.Mode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 200), static_cast<DWORD>(WAIT_TIMEOUT));
  SetConsoleCtrlHandler(IgnoreControl, TRUE);
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  EXPECT_EQ(WaitForProgram(process), 130u);
  SetConsoleCtrlHandler(IgnoreControl, FALSE);
  CloseHandle(lock);
  EXPECT_FALSE(board.Holds("WORK", "CLOGHIST.DAT"));
  EXPECT_FALSE(board.Holds("DISPLAY", "BULLET8.BBS"));
  EXPECT_EQ(console.Mode(), kSysopMode);
  EXPECT_EQ(console.Colours(), kSysopColours);
}

TEST(WindowsConsoleDisplay, NoneWithoutAConsole) {
  const HANDLE file = CreateFileW(L"NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(MakeConsoleDisplay(file), nullptr);
  CloseHandle(file);
}

}  // namespace
}  // namespace clogstat
