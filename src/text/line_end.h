#pragma once

namespace clogstat {

// Whether a write finishes its line (carriage return and line feed in a file,
// column 1 of the next row on the console).
enum class LineEnd : bool { Open, End };

}  // namespace clogstat
