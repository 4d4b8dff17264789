#pragma once
// The warnings of a run on standard error, one line each: what the sysop
// should know of a run that still ends normally. Standard output and the
// exit status stay as they are.

#include <string>
#include <string_view>
#include <vector>

#include "platform/standard_streams.h"

namespace clogstat {

class Warnings {
 public:
  explicit Warnings(StandardStreams& streams) : streams_(streams) {}

  // "clogstat: " and the line.
  void Warn(std::string_view line);
  // The same, the first time of the run that it concerns the subject (a
  // file read once per pass warns once).
  void WarnOnce(std::string_view subject, std::string_view line);

 private:
  StandardStreams& streams_;
  std::vector<std::string> warned_;
};

}  // namespace clogstat
