#pragma once
// How a run ends when the host ends it. SIGINT, SIGTERM and SIGHUP (on
// Windows, Ctrl+C and Ctrl+Break, as SIGINT) end the program at once with
// status 128 + the signal's number: the temporary files being written are
// removed (the files they would replace stay as they were) and the terminal
// is left sane. SIGXFSZ and SIGPIPE are ignored, so a file-size limit fails
// the write (EFBIG, "Disk full") and a closed standard output only loses
// what is written to it. Running out of memory anywhere, also where no
// exception may pass (a destructor), leaves the same way with one line on
// standard error and status 1.
//
// The handler reads only a fixed table of paths and flags, each entry
// filled before it is marked live, so it may run at any moment.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace clogstat {

// Installs the handlers once at program start. A signal that was ignored
// when the program started (nohup, a background job of a script) stays
// ignored.
void InstallSignalHandlers();

// While the hold lives, the signals that end a run wait; one that arrived
// meanwhile ends it as soon as the hold is gone. Files committed together
// are all in place before a signal ends the run.
std::unique_ptr<SignalHold> HoldEndingSignals();

// While it lives, a signal removes the temporary file at the path. A path
// the table cannot hold (more than a few files at once) is left to the
// next run, which removes stale temporary files.
class SignalRemovedFile {
 public:
  explicit SignalRemovedFile(const std::string& path);
  ~SignalRemovedFile() { Release(); }
  SignalRemovedFile(const SignalRemovedFile&) = delete;
  SignalRemovedFile& operator=(const SignalRemovedFile&) = delete;

  // The file is renamed or removed: a signal leaves the path alone.
  void Release();

 private:
  int slot_;
};

}  // namespace clogstat
