#include "scan/position_file.h"

#include <algorithm>
#include <charconv>

#include "text/failure.h"

namespace clogstat {
namespace {

constexpr std::string_view kFirstLine = "clogstat position 1";
constexpr std::string_view kLineEnd = "\r\n";
// Longer than any file of the form: the first line, 20 digits, two CRCs.
constexpr std::size_t kMostBytes = 80;

std::string Hex(std::uint32_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i, value >>= 4) digits[i] = "0123456789abcdef"[value & 0xFu];
  return {digits, sizeof digits};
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
  if (!line || line->empty() || (line->size() > 1 && line->front() == '0') ||
      !std::all_of(line->begin(), line->end(), IsDigit))
    return false;
  const auto [last, error] = std::from_chars(line->data(), line->data() + line->size(), end);
  return error == std::errc() && last == line->data() + line->size();
}

bool ParseCrc(std::optional<std::string_view> line, std::uint32_t& crc) {
  if (!line || line->size() != 8 || !std::all_of(line->begin(), line->end(), IsHexDigit))
    return false;
  std::from_chars(line->data(), line->data() + line->size(), crc, 16);
  return true;
}

}  // namespace

std::string FormatPosition(const LogPosition& position) {
  return std::string(kFirstLine) + "\r\n" + std::to_string(position.end) + "\r\n" +
         Hex(position.logCrc) + "\r\n" + Hex(position.stateCrc) + "\r\n";
}

std::optional<LogPosition> ParsePosition(std::string_view bytes) {
  LogPosition position;
  const bool ofForm = TakeLine(bytes) == kFirstLine && ParseEnd(TakeLine(bytes), position.end) &&
                      ParseCrc(TakeLine(bytes), position.logCrc) &&
                      ParseCrc(TakeLine(bytes), position.stateCrc) && bytes.empty();
  if (!ofForm) return std::nullopt;
  return position;
}

std::optional<LogPosition> ReadPositionFile(FileSystem& fileSystem) {
  try {
    const auto file = fileSystem.OpenInput(fileSystem.Resolve(kPositionPath));
    char bytes[kMostBytes];
    return ParsePosition({bytes, ReadFully(*file, 0, bytes, sizeof bytes)});
  } catch (const RunFailure&) {
    // A position file that cannot be read proves nothing: the scan starts
    // as it would without one.
    return std::nullopt;
  }
}

}  // namespace clogstat
