#pragma once
// Standard output for the stop report, standard error for warnings, and
// what the report needs to know of the program's standard streams.

#include <string_view>

namespace clogstat {

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  virtual void WriteOutput(std::string_view bytes) = 0;
  // One line to standard error (the line end is added): a warning for the
  // sysop that changes neither standard output nor any file.
  virtual void WriteWarning(std::string_view line) = 0;
  // Both standard input and standard output are terminals.
  virtual bool Interactive() = 0;
  // Standard error is a terminal: a run by hand, not one of cron or systemd.
  virtual bool ErrorsOnTerminal() = 0;
  // The short pause after "Hit any key to return to system". A key pressed
  // meanwhile ends it and is consumed: it never reaches the shell.
  virtual void Pause() = 0;
};

}  // namespace clogstat
