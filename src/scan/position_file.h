#pragma once
// The position file C:\SF\WORK\CLOGHIST.POS: where the last run's reading of
// the callers log ended, with what proves that the log and the state file
// are still the ones it left. It is written right after the state file, in
// the same atomic way, so that the next run goes on at that byte. The host
// appends each call when the caller logs off, so on a board of several
// nodes the caller numbers do not rise along the log; a byte position does.
//
// Four lines, each ended by CR LF: "clogstat position 1"; the position, in
// decimal digits; the CRC-32 of the log's bytes in the window before it; the
// CRC-32 of the state file's bytes; both as 8 lower-case hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "run/context.h"

namespace clogstat {

inline constexpr std::string_view kPositionPath = "C:\\SF\\WORK\\CLOGHIST.POS";
// The log's bytes before the position that its CRC covers (fewer at the
// log's start).
inline constexpr std::uint64_t kPositionWindow = 4096;

std::string FormatPosition(const LogPosition& position);
// None unless the bytes have exactly the form FormatPosition gives.
std::optional<LogPosition> ParsePosition(std::string_view bytes);

// The position file's values; none when it is missing, cannot be read or
// has another form, since such a file proves nothing.
std::optional<LogPosition> ReadPositionFile(FileSystem& fileSystem);

}  // namespace clogstat
