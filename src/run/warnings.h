#pragma once
// The warnings of a run on standard error, one line each: what the sysop
// should know of a run that still ends normally. Standard output and the
// exit status stay as they are. A warning names its file as a stop's line
// does, by the path the program knows and that path on the host.

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/standard_streams.h"

namespace clogstat {

class Warnings {
 public:
  Warnings(StandardStreams& streams, FileSystem& fileSystem)
      : streams_(streams), fileSystem_(fileSystem) {}

  // "clogstat: " and the line.
  void Warn(std::string_view line);
  // The same, the first time of the run that it concerns the subject (a
  // file read once per pass warns once).
  void WarnOnce(std::string_view subject, std::string_view line);
  // The file by its path and its host path, for a warning's line:
  // "C:\SF\WORK\CALLERS.LOG (/srv/bbs/dosc/SF/WORK/CALLERS.LOG)".
  std::string Name(std::string_view path);

 private:
  StandardStreams& streams_;
  FileSystem& fileSystem_;
  std::vector<std::string> warned_;
};

}  // namespace clogstat
