#include "run/warnings.h"

#include <algorithm>

namespace clogstat {

void Warnings::Warn(std::string_view line) {
  streams_.WriteWarning(std::string("clogstat: ").append(line));
}

void Warnings::WarnOnce(std::string_view subject, std::string_view line) {
  if (std::find(warned_.begin(), warned_.end(), subject) != warned_.end()) return;
  warned_.emplace_back(subject);
  Warn(line);
}

}  // namespace clogstat
