#include "run/line_end_warning.h"

#include <algorithm>
#include <new>

namespace clogstat {

// Nothing may leave a destructor: a file no longer open has nothing to
// report, and a warning that finds no memory is dropped.
LineEndWarning::~LineEndWarning() {
  try {
    Report();
  } catch (const std::bad_alloc&) {
  }
}

void LineEndWarning::Report() {
  if (!context_.files.SawBareLineFeed(fileNumber_)) return;
  context_.warnings.WarnOnce(path_, context_.warnings.Name(path_).append(
                                        " has a line feed without a carriage return (saved by a "
                                        "Unix editor?); save it with CR LF line ends"));
}

}  // namespace clogstat
