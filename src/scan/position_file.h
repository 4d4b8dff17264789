#pragma once
// The position file C:\SF\WORK\CLOGHIST.POS: where the last run's reading of
// the callers log ended, with what proves that the log and the state file
// are still the ones it left, so that the next run goes on at that byte.
// The host appends each call when the caller logs off, so on a board of
// several nodes the caller numbers do not rise along the log; a byte
// position does.
//
// Seven lines, each ended by CR LF: "clogstat position 2"; then the new
// place: the position, in decimal digits, the CRC-32 of the log's bytes in
// the window before it and the CRC-32 of the state file's bytes, both as 8
// lower-case hexadecimal digits; then the same three lines of the old place,
// the one that proved the state file this run replaced (or the new place
// again when none did). The file is put in place before the state file, so
// a run that ends between the two leaves the old state file beside a file
// whose old place still proves it. The four-line form "clogstat position 1"
// of earlier versions holds a new place alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_table.h"
#include "run/context.h"

namespace clogstat {

inline constexpr std::string_view kPositionPath = "C:\\SF\\WORK\\CLOGHIST.POS";
// The log's bytes before the position that its CRC covers (fewer at the
// log's start).
inline constexpr std::uint64_t kPositionWindow = 4096;

struct StoredPlaces {
  LogPosition newPlace;
  std::optional<LogPosition> oldPlace;  // none in the four-line form
  bool operator==(const StoredPlaces&) const = default;
};

std::string FormatPosition(const LogPosition& newPlace, const LogPosition& oldPlace);
// None unless the bytes have exactly one of the two forms.
std::optional<StoredPlaces> ParsePosition(std::string_view bytes);
// The first place, new then old, whose state CRC is the one given.
std::optional<LogPosition> MatchingPlace(const StoredPlaces& places, std::uint32_t stateCrc);

// The position file's places; none when it is missing or has another form,
// since such a file proves nothing. Any other failure to open or read it
// is raised, naming the file: it may hold the place, so it is no reason to
// count the log by caller number instead.
std::optional<StoredPlaces> ReadPositionFile(FileTable& files);

// Reads the position file once the state file is loaded, before the log is
// opened: the place whose state CRC matches the state file as loaded, if any.
void ReadStoredPlace(Context& context);

}  // namespace clogstat
