#include "platform/host_signals.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/escaped_exception.h"
#include "platform/terminal_renderer.h"
#include "platform/windows/console_notes.h"
#include "platform/windows/wide_text.h"

namespace clogstat {
namespace {

// Ctrl+C and Ctrl+Break end the run as SIGINT does; closing the console
// window, as SIGHUP.
constexpr UINT kInterruptStatus = 128 + 2;
constexpr UINT kHangUpStatus = 128 + 1;
constexpr std::wstring_view kWideRestore = L"\x1b[0m\x1b[?25h";
static_assert(kWideRestore.size() == kTerminalRestore.size());

// A run writes two files at most at any moment; the rest is headroom.
constexpr int kSlots = 8;
constexpr std::size_t kSlotPath = 1024;

struct Slot {
  wchar_t path[kSlotPath];
  std::atomic<bool> live;
};

Slot slots[kSlots];
std::atomic<bool> consoleNoted = false;
// While files are committed together, the handler waits for them.
std::atomic<bool> endingHeld = false;
constexpr DWORD kHeldPoll = 5;  // milliseconds
ConsoleBefore consoleBefore;

void WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0)
      return;
    bytes.remove_prefix(written);
  }
}

// The handler runs on a thread of its own while the program goes on, so it
// reads only what is marked live and allocates nothing. A temporary file is
// open with FILE_SHARE_DELETE: removing it takes effect when the process
// ends and its handle closes.
void LeaveHostSane() {
  for (Slot& slot : slots)
    if (slot.live) DeleteFileW(slot.path);
  if (consoleNoted) {
    DWORD written = 0;
    WriteConsoleW(consoleBefore.output, kWideRestore.data(),
                  static_cast<DWORD>(kWideRestore.size()), &written, nullptr);
    SetConsoleMode(consoleBefore.output, consoleBefore.mode);
    SetConsoleTextAttribute(consoleBefore.output, consoleBefore.attributes);
  }
}

BOOL WINAPI EndByControl(DWORD event) {
  UINT status;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      status = kInterruptStatus;
      break;
    case CTRL_CLOSE_EVENT:
      status = kHangUpStatus;
      break;
    default:
      return FALSE;
  }
  while (endingHeld) Sleep(kHeldPoll);
  LeaveHostSane();
  TerminateProcess(GetCurrentProcess(), status);
  return TRUE;
}

// An exception that nothing may catch: out of memory where no exception
// may pass, or one that escaped main.
[[noreturn]] void EndWithoutHandler() {
  LeaveHostSane();
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  if (EscapedOutOfMemory()) {
    WriteAll(errors, kOutOfMemoryLine);
    TerminateProcess(GetCurrentProcess(), 1);
  }
  WriteAll(errors, kInternalErrorLine);
  std::abort();
}

class HeldEnding : public SignalHold {
 public:
  HeldEnding() { endingHeld = true; }
  ~HeldEnding() override { endingHeld = false; }
  HeldEnding(const HeldEnding&) = delete;
  HeldEnding& operator=(const HeldEnding&) = delete;
};

}  // namespace

std::unique_ptr<SignalHold> HoldEndingSignals() { return std::make_unique<HeldEnding>(); }

// A process started with Ctrl+C ignored (as a detached job is) never sees
// it, so it stays ignored.
void InstallSignalHandlers() {
  SetConsoleCtrlHandler(EndByControl, TRUE);
  std::set_terminate(EndWithoutHandler);
}

SignalRemovedFile::SignalRemovedFile(const std::string& path) : slot_(-1) {
  const std::wstring wide = WideFromUtf8(path);
  if (wide.size() >= kSlotPath) return;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].live) continue;
    wide.copy(slots[i].path, wide.size());
    slots[i].path[wide.size()] = L'\0';
    slots[i].live = true;
    slot_ = i;
    return;
  }
}

void SignalRemovedFile::Release() {
  if (slot_ >= 0) slots[slot_].live = false;
  slot_ = -1;
}

void NoteConsoleBefore(const ConsoleBefore* before) {
  consoleNoted = false;
  if (before == nullptr) return;
  consoleBefore = *before;
  consoleNoted = true;
}

}  // namespace clogstat
