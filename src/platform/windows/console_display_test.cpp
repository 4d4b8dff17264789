// The display on a console screen of its own, made for the test.

#include "platform/windows/console_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen/console.h"
#include "support/fixed_clock.h"

namespace clogstat {
namespace {

constexpr DWORD kSysopMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
constexpr WORD kSysopColours = FOREGROUND_RED | FOREGROUND_GREEN | BACKGROUND_BLUE;

class WindowsConsole : public ::testing::Test {
 protected:
  WindowsConsole()
      : screen_(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr)) {}
  ~WindowsConsole() override {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
  }

  DWORD Mode() const {
    DWORD mode = 0;
    GetConsoleMode(screen_, &mode);
    return mode;
  }
  WORD Colours() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen_, &info);
    return info.wAttributes;
  }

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

// The exit status of the program run on the console with drive C: mapped.
DWORD RunProgram(const std::filesystem::path& driveC) {
  SetEnvironmentVariableW(L"CLOGSTAT_DRIVE_C", driveC.c_str());
  std::wstring command = L"\"" + ProgramPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  DWORD status = 255;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  SetEnvironmentVariableW(L"CLOGSTAT_DRIVE_C", nullptr);
  return status;
}

TEST(WindowsConsoleRun, LeavesTheConsoleAsItFoundIt) {
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
  DWORD before = 0;
  if (!GetConsoleMode(console, &before)) GTEST_SKIP() << "no console";
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  ASSERT_TRUE(SetConsoleMode(console, kSysopMode));
  ASSERT_TRUE(SetConsoleTextAttribute(console, kSysopColours));
  const std::filesystem::path board =
      std::filesystem::temp_directory_path() / ("clogstat-console-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(board / "SF" / "WORK");
  std::filesystem::create_directories(board / "SF" / "DISPLAY");
  const DWORD status = RunProgram(board);
  DWORD after = 0;
  GetConsoleMode(console, &after);
  CONSOLE_SCREEN_BUFFER_INFO afterInfo{};
  GetConsoleScreenBufferInfo(console, &afterInfo);
  SetConsoleMode(console, before);
  SetConsoleTextAttribute(console, info.wAttributes);
  CloseHandle(console);
  const bool wrote = std::filesystem::exists(board / "SF" / "DISPLAY" / "BULLET8.BBS");
  std::filesystem::remove_all(board);
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(wrote);
  EXPECT_EQ(after, kSysopMode);
  EXPECT_EQ(afterInfo.wAttributes, kSysopColours);
}

TEST(WindowsConsoleDisplay, NoneWithoutAConsole) {
  const HANDLE file = CreateFileW(L"NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(MakeConsoleDisplay(file), nullptr);
  CloseHandle(file);
}

}  // namespace
}  // namespace clogstat
