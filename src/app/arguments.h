#pragma once
// The command line: nothing for the nightly run, the copies it publishes,
// --totals, --help and --version. A mistyped or contradictory command line
// is refused before any file is touched, so it never makes a real run.

#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "run/bulletin_records.h"

namespace clogstat {

inline constexpr std::string_view kUsage =
    "usage: clogstat [--html=FILE] [--text=FILE] [--json=FILE] | clogstat --totals [--json] | "
    "clogstat --help | --version";

struct Arguments {
  enum class Action { Run, Totals, Help, Version };
  Action action = Action::Run;
  PublishedCopies copies;
  bool totalsAsJson = false;
  std::string refusal;  // why the command line is refused; empty when it is not
};

// The arguments after the program's name, read without a file. --help and
// --version answer whatever else is given, unless an argument is refused
// (unknown, or an option given twice).
Arguments ReadArguments(std::span<const std::string_view> arguments);
// Why the copies cannot be written as asked: two of them the same file, or
// one a fixed file of C:\SF\WORK. Empty when they can. Only looks.
std::string RefuseCopyTargets(FileSystem& fileSystem, const PublishedCopies& copies);

}  // namespace clogstat
