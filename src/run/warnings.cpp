/*
 * Writes a run's warnings and remembers the subjects already warned of.
 */
#include "run/warnings.h"

#include <algorithm>

#include "text/diagnostic_text.h"

namespace clogstat {

void Warnings::Warn(std::string_view line) {
  streams_.WriteWarning(std::string("clogstat: ").append(line));
}

void Warnings::WarnOnce(std::string_view subject, std::string_view line) {
  if (std::find(warned_.begin(), warned_.end(), subject) != warned_.end()) return;
  // Noted before writing, as a copy of its own, so the caller's text need not last.
  warned_.emplace_back(subject);
  Warn(line);
}

std::string Warnings::Name(std::string_view path) {
  return NamedFile(path, fileSystem_.HostPath(path));
}

}  // namespace clogstat
