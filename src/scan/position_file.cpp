/*
 * Turns the two log places into text and back, and chooses the one that belongs to the state file
 * as loaded. ReadStoredPlace drives the reading: the file's bytes are parsed line by line off a
 * shrinking view, then matched by state CRC, so context.loadedStateCrc must be set first. Parsing
 * is all or nothing: one malformed line discards both places.
 */
#include "scan/position_file.h"

#include <algorithm>
#include <charconv>

#include "text/failure.h"

namespace clogstat {
namespace {

constexpr int kPositionFile = 3;
constexpr std::string_view kFirstLine = "clogstat position 2";
constexpr std::string_view kEarlierFirstLine = "clogstat position 1";
constexpr std::string_view kLineEnd = "\r\n";
// Eighteen digits stay below 2^63, so a parsed position cannot overflow.
constexpr std::size_t kMostDigits = 18;
// Longer than any file of either form.
constexpr std::size_t kMostBytes = 128;

// Fills from the last digit back, lowest four bits first, keeping leading zeros: 0x1A gives
// 0000001a.
std::string Hex(std::uint32_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789abcdef"[value & 0xFu];
  return {digits, sizeof digits};
}

std::string PlaceLines(const LogPosition& place) {
  return std::to_string(place.end) + "\r\n" + Hex(place.logCrc) + "\r\n" + Hex(place.stateCrc) +
         "\r\n";
}

// The next line, without its CR LF; none when no CR LF ends it.
std::optional<std::string_view> TakeLine(std::string_view& bytes) {
  const auto end = bytes.find(kLineEnd);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = bytes.substr(0, end);
  bytes.remove_prefix(end + kLineEnd.size());
  return line;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// Decimal digits as the file is written: no sign, no leading zeros.
bool ParseEnd(std::optional<std::string_view> line, std::uint64_t& end) {
  if (!line || line->empty() || line->size() > kMostDigits ||
      (line->size() > 1 && line->front() == '0') ||
      !std::all_of(line->begin(), line->end(), IsDigit))
    return false;
  // The checks above leave nothing for from_chars to fail on, so its result is not looked at.
  std::from_chars(line->data(), line->data() + line->size(), end);
  return true;
}

bool ParseCrc(std::optional<std::string_view> line, std::uint32_t& crc) {
  if (!line || line->size() != 8 || !std::all_of(line->begin(), line->end(), IsHexDigit))
    return false;
  std::from_chars(line->data(), line->data() + line->size(), crc, 16);
  return true;
}

std::optional<LogPosition> TakePlace(std::string_view& bytes) {
  LogPosition place;
  // The && runs left to right and each TakeLine consumes a line, so this order is the order of
  // lines in the file.
  if (ParseEnd(TakeLine(bytes), place.end) && ParseCrc(TakeLine(bytes), place.logCrc) &&
      ParseCrc(TakeLine(bytes), place.stateCrc))
    return place;
  return std::nullopt;
}

}  // namespace

std::string FormatPosition(const LogPosition& newPlace, const LogPosition& oldPlace) {
  return std::string(kFirstLine) + "\r\n" + PlaceLines(newPlace) + PlaceLines(oldPlace);
}

std::optional<StoredPlaces> ParsePosition(std::string_view bytes) {
  const std::optional<std::string_view> first = TakeLine(bytes);
  // An empty optional equals neither text, so a missing first line is refused here too.
  if (first != kFirstLine && first != kEarlierFirstLine) return std::nullopt;
  const std::optional<LogPosition> newPlace = TakePlace(bytes);
  if (!newPlace) return std::nullopt;
  StoredPlaces places{*newPlace, std::nullopt};
  if (first == kFirstLine && !(places.oldPlace = TakePlace(bytes))) return std::nullopt;
  // The longest valid file is 21 + 2 * 40 = 101 bytes, so a longer one cut at kMostBytes still
  // leaves a rest and is refused.
  if (!bytes.empty()) return std::nullopt;
  return places;
}

std::optional<LogPosition> MatchingPlace(const StoredPlaces& places, std::uint32_t stateCrc) {
  if (places.newPlace.stateCrc == stateCrc) return places.newPlace;
  if (places.oldPlace && places.oldPlace->stateCrc == stateCrc) return places.oldPlace;
  return std::nullopt;
}

std::optional<StoredPlaces> ReadPositionFile(FileTable& files) {
  try {
    files.OpenForRead(kPositionFile, kPositionPath);
  } catch (const RunFailure& failure) {
    if (failure.code() == FailureCode::FileNotFound) return std::nullopt;
    throw;
  }
  const std::string bytes = files.ReadBytes(kPositionFile, 0, kMostBytes);
  // This closes every file in the table, so a log opened earlier would be closed with it.
  files.CloseAllFiles();
  return ParsePosition(bytes);
}

void ReadStoredPlace(Context& context) {
  const std::optional<StoredPlaces> places = ReadPositionFile(context.files);
  context.storedPlace = places ? MatchingPlace(*places, context.loadedStateCrc) : std::nullopt;
  // A matching state CRC says nothing about the log, whose own CRC is not compared here.
  context.storedPlaceHolds = false;
}

}  // namespace clogstat
