#include <windows.h>

#include <string>

#include "platform/host_platform.h"
#include "platform/windows/wide_text.h"

namespace clogstat {
namespace {

constexpr DWORD kPauseMilliseconds = 500;

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

void WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0)
      return;  // nowhere left to report to
    bytes.remove_prefix(written);
  }
}

// Takes the console's waiting input events; true when a key was pressed
// among them.
bool TakeKeyPress(HANDLE input) {
  INPUT_RECORD events[64];
  DWORD count = 0;
  DWORD waiting = 0;
  bool pressed = false;
  while (GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0 &&
         ReadConsoleInputW(input, events, ARRAYSIZE(events), &count)) {
    for (DWORD i = 0; i < count; ++i)
      pressed = pressed || (events[i].EventType == KEY_EVENT && events[i].Event.KeyEvent.bKeyDown);
  }
  return pressed;
}

// The pause, ended early by a key, which is taken from the console's input
// so that it never reaches the shell; a key typed while the program worked
// ends it as well.
void PauseForKey() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const ULONGLONG deadline = GetTickCount64() + kPauseMilliseconds;
  for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
    if (TakeKeyPress(input)) return;
    if (WaitForSingleObject(input, static_cast<DWORD>(deadline - now)) != WAIT_OBJECT_0) {
      if (GetTickCount64() < deadline) Sleep(static_cast<DWORD>(deadline - GetTickCount64()));
      return;
    }
  }
}

class WindowsStandardStreams : public StandardStreams {
 public:
  void WriteOutput(std::string_view bytes) override {
    WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
  }
  // A warning names the program's paths (code page 437) and the host's
  // (UTF-8); standard error carries it all as UTF-8, and a console shows it
  // as its characters.
  void WriteWarning(std::string_view line) override {
    const std::string text = Utf8FromMixed(line) + "\n";
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (!IsConsole(errors)) return WriteAll(errors, text);
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(errors, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  }
  bool Interactive() override {
    return IsConsole(GetStdHandle(STD_INPUT_HANDLE)) && IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
  }
  bool ErrorsOnTerminal() override { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }
  void Pause() override { PauseForKey(); }
};

}  // namespace

std::unique_ptr<StandardStreams> MakeStandardStreams() {
  return std::make_unique<WindowsStandardStreams>();
}

}  // namespace clogstat
