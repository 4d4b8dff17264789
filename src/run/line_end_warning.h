#pragma once
// A file the sysop edits by hand (the configuration, the state file) that a
// Unix editor saved with line feeds alone reads as shifted or merged values.
// The program reads it as it stands, and says so once per file and run on
// standard error; standard output and the files stay as they are.

#include <string_view>

#include "run/context.h"

namespace clogstat {

// Watches a file open for reading while its fields are read; when it goes
// out of scope, also when a read failed, a bare line feed read so far is
// reported, unless the file was closed by then.
class LineEndWarning {
 public:
  LineEndWarning(Context& context, int fileNumber, std::string_view path)
      : context_(context), fileNumber_(fileNumber), path_(path) {}
  ~LineEndWarning();
  LineEndWarning(const LineEndWarning&) = delete;
  LineEndWarning& operator=(const LineEndWarning&) = delete;

 private:
  void Report();

  Context& context_;
  int fileNumber_;
  std::string_view path_;
};

}  // namespace clogstat
