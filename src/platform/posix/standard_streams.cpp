#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/host_platform.h"
#include "platform/posix/terminal_notes.h"

namespace clogstat {
namespace {

constexpr int kPauseMilliseconds = 500;
// The rest of a key's bytes (an arrow key is three) follows within this.
constexpr int kKeyTailMilliseconds = 20;

// Waits up to the time for a byte on standard input; true when one came.
bool InputWithin(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready;
  while ((ready = poll(&input, 1, milliseconds)) < 0 && errno == EINTR) {
  }
  return ready > 0 && (input.revents & POLLIN) != 0;
}

// Reads and drops what the key sent.
void ConsumeKey() {
  char bytes[64];
  do {
    if (read(STDIN_FILENO, bytes, sizeof bytes) <= 0) return;
  } while (InputWithin(kKeyTailMilliseconds));
}

// The pause, ended early by a key, which is consumed so that it never
// reaches the shell. Standard input takes keys one by one and silently
// meanwhile; a key typed while the program worked ends the pause as well.
// A run in the background may not change the terminal's modes (the host
// would stop it), so it only waits.
void PauseForKey() {
  termios before;
  if (tcgetpgrp(STDIN_FILENO) == getpgrp() && tcgetattr(STDIN_FILENO, &before) == 0) {
    termios keys = before;
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keys.c_cc[VMIN] = 0;
    keys.c_cc[VTIME] = 0;
    NoteTerminalModes(&before);
    const bool takesKeys = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
    if (takesKeys && InputWithin(kPauseMilliseconds)) ConsumeKey();
    if (takesKeys) tcsetattr(STDIN_FILENO, TCSANOW, &before);
    NoteTerminalModes(nullptr);
    if (takesKeys) return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMilliseconds));
}

class PosixStandardStreams : public StandardStreams {
 public:
  void WriteOutput(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes); }
  void WriteWarning(std::string_view line) override {
    std::string bytes(line);
    bytes.push_back('\n');
    WriteAll(STDERR_FILENO, bytes);
  }
  bool Interactive() override { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
  bool ErrorsOnTerminal() override { return ::isatty(STDERR_FILENO); }
  void Pause() override { PauseForKey(); }

 private:
  static void WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
      if (written <= 0) return;  // nowhere left to report to
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
};

}  // namespace

std::unique_ptr<StandardStreams> MakeStandardStreams() {
  return std::make_unique<PosixStandardStreams>();
}

}  // namespace clogstat
