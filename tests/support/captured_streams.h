#pragma once
// Standard streams that keep what the program wrote.

#include <string>

#include "platform/standard_streams.h"

namespace clogstat::testing {

class CapturedStreams : public StandardStreams {
 public:
  void WriteOutput(std::string_view bytes) override { output.append(bytes); }
  void WriteWarning(std::string_view line) override { warnings.append(line).append("\n"); }
  bool Interactive() override { return interactive; }
  bool ErrorsOnTerminal() override { return errorsOnTerminal; }
  void Pause() override { ++pauses; }

  std::string output;
  std::string warnings;  // standard error: each warning with its line end
  bool interactive = false;
  bool errorsOnTerminal = false;
  int pauses = 0;
};

}  // namespace clogstat::testing
