#include "platform/host_signals.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/escaped_exception.h"
#include "platform/posix/terminal_notes.h"
#include "platform/terminal_renderer.h"

namespace clogstat {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kIgnoredSignals[] = {SIGXFSZ, SIGPIPE};

// A run writes two files at most at any moment; the rest is headroom.
constexpr int kSlots = 8;

struct Slot {
  char path[PATH_MAX];
  volatile std::sig_atomic_t live;
};

Slot slots[kSlots];
volatile std::sig_atomic_t terminalDrawn = 0;
volatile std::sig_atomic_t modesSaved = 0;
termios savedModes;

// The table is filled before it is marked, and read by the handler only
// where it is marked: the fences keep the compiler from reordering the two.
void Publish(volatile std::sig_atomic_t& flag, std::sig_atomic_t value) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  flag = value;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Only async-signal-safe calls from here on.
void LeaveHostSane() {
  for (Slot& slot : slots)
    if (slot.live) unlink(slot.path);
  if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  if (terminalDrawn) WriteAll(STDOUT_FILENO, kTerminalRestore);
}

void EndBySignal(int signal) {
  LeaveHostSane();
  _exit(128 + signal);
}

// An exception that nothing may catch: out of memory where no exception
// may pass, or one that escaped main.
[[noreturn]] void EndWithoutHandler() {
  LeaveHostSane();
  if (EscapedOutOfMemory()) {
    WriteAll(STDERR_FILENO, kOutOfMemoryLine);
    _exit(1);
  }
  WriteAll(STDERR_FILENO, kInternalErrorLine);
  std::abort();
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction ending {};
  ending.sa_handler = EndBySignal;
  sigfillset(&ending.sa_mask);  // one ending at a time
  for (const int signal : kEndingSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &ending, nullptr);
  }
  for (const int signal : kIgnoredSignals) std::signal(signal, SIG_IGN);
  std::set_terminate(EndWithoutHandler);
}

namespace {

class BlockedSignals : public SignalHold {
 public:
  BlockedSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEndingSignals) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before_);
  }
  ~BlockedSignals() override { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

std::unique_ptr<SignalHold> HoldEndingSignals() { return std::make_unique<BlockedSignals>(); }

SignalRemovedFile::SignalRemovedFile(const std::string& path) : slot_(-1) {
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].live) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    Publish(slots[i].live, 1);
    slot_ = i;
    return;
  }
}

void SignalRemovedFile::Release() {
  if (slot_ >= 0) Publish(slots[slot_].live, 0);
  slot_ = -1;
}

void NoteTerminalDrawn(bool drawn) { Publish(terminalDrawn, drawn); }

void NoteTerminalModes(const termios* before) {
  Publish(modesSaved, 0);
  if (before == nullptr) return;
  savedModes = *before;
  Publish(modesSaved, 1);
}

}  // namespace clogstat
