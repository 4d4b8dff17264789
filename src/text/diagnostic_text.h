#pragma once
// Names in the lines for standard error, which a sysop reads on a terminal
// or in a mail from cron: UTF-8, and no byte of a name ever acts as a
// control code there (a path from the configuration may hold any byte).

#include <string>
#include <string_view>

namespace clogstat {

// A path as the program names it: code page 437 bytes as their pictures,
// control bytes (0 to 31, 127) as \xNN.
std::string ShownDosPath(std::string_view path);
// A path on the host: its own bytes, control bytes as \xNN.
std::string ShownHostPath(std::string_view path);
// A file as the stop line and the warnings name it: its path as the program
// names it and, in parentheses, that path on the host, or, for a drive the
// host does not map (no host path), where drives are mapped:
// "C:\SF\WORK\CALLERS.LOG (/srv/bbs/dosc/SF/WORK/CALLERS.LOG)".
std::string NamedFile(std::string_view dosPath, std::string_view hostPath);

}  // namespace clogstat
