/*
 * Builds JSON text by joining strings, with no JSON library behind it. The small builders return
 * finished pieces, which Object and RowsArray splice in unchanged, so a value must be encoded
 * before it reaches them. RunFiguresJson takes its rows from a finished sheet, while
 * StoredTotalsJson goes through kBulletinRowTable and applies the row test itself. Both end in
 * Object, which keeps the keys in the order given.
 */
#include "bulletin/figures_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "bulletin/bulletin_rows.h"
#include "text/cp437.h"

namespace clogstat {
namespace {

// The state file's slots in the order of its lines.
constexpr std::string_view kSlotNames[RunTotals::kSlots] = {
    "lastCaller",      "speedCount1200",  "speedCount2400",  "speedCount4800",  "speedCount9600",
    "speedCount12000", "speedCount14400", "speedCount16800", "reservedTotal",   "usedColor",
    "ripColor",        "bulletinsRead",   "lakotaQwk",       "commentsToSysop", "failedPassword",
    "filesDownloaded", "filesUploaded",   "doorsUsed",       "newMembers",
};

// The label without the blanks and the " : " around its words.
std::string_view Words(std::string_view label) {
  // The label must end in its three-character " : " and hold a word before it, since substr throws
  // when only blanks are left.
  label.remove_suffix(3);
  return label.substr(label.find_first_not_of(' '));
}

std::string RowObject(std::string_view label, single value) {
  return "{\"label\": " + JsonString(Words(label)) + ", \"value\": " + JsonNumber(value) + "}";
}

std::string RowsArray(const std::vector<std::string>& rows) {
  std::string array = "[";
  for (std::size_t i = 0; i < rows.size(); ++i)
    array.append(i == 0 ? "\n    " : ",\n    ").append(rows[i]);
  return array.append("\n  ]");
}

// The loop number is both the index into kSlotNames and the Slot read, so the names must follow
// the order of the enum. If kSlots grew without a new name, the code would still compile and write
// an empty key.
std::string TotalsObject(const RunTotals& totals) {
  std::string object = "{";
  for (int slot = 0; slot < RunTotals::kSlots; ++slot)
    object.append(slot == 0 ? "\n    " : ",\n    ")
        .append(JsonString(kSlotNames[slot]))
        .append(": ")
        .append(JsonNumber(totals.At(static_cast<Slot>(slot))));
  return object.append("\n  }");
}

// A text that is no date becomes a bare null, without quotes. A date holds just digits and dashes,
// so it needs no escaping.
std::string DateOrNull(std::string_view text) {
  const std::string date = IsoDate(text);
  return date.empty() ? "null" : "\"" + date + "\"";
}

// yyyy-mm-ddThh:mm:ss+hh:mm, the offset of local time from universal time.
std::string IsoTime(const LocalTime& t) {
  // The sign is printed apart, so hours and minutes come from the absolute value: -330 gives 5 and
  // 30, shown as -05:30.
  const int offset = std::abs(t.utcOffsetMinutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.utcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}

// One key per line; the caller's pairs in their order.
std::string Object(const std::vector<std::pair<std::string_view, std::string>>& pairs) {
  std::string object = "{";
  for (std::size_t i = 0; i < pairs.size(); ++i)
    object.append(i == 0 ? "\n  " : ",\n  ")
        .append(JsonString(pairs[i].first))
        .append(": ")
        .append(pairs[i].second);
  return object.append("\n}\n");
}

// std::stoi would also take a sign or a leading blank, as in "+1", so IsoDate tests its pieces
// here first.
bool IsDigits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The month is used as an index and must already be 1 to 12; IsoDate tests it earlier in the same
// condition.
int DaysIn(int month, int year) {
  constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && !leap ? 28 : kDays[month - 1];
}

}  // namespace

std::string JsonString(std::string_view cp437) {
  std::string out = "\"";
  for (const char c : cp437) {
    // Where char is signed, 0x82 would be negative; the unsigned byte keeps the range tests and
    // the lookup right.
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte >= 32 && byte < 127) {
      out.push_back(c);
    } else {
      // A control byte is the character of its own number; any other is
      // the code page's letter or picture.
      const char32_t point = byte <= 127 ? byte : Cp437CodePoint(byte);
      // Holds the backslash, the u, four hex digits and the closing null.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(point));
      out.append(escape);
    }
  }
  return out.append("\"");
}

std::string JsonNumber(single value) {
  char digits[64];
  // Widening loses nothing, so the test for a whole number is exact. The fraction case passes the
  // single itself: 0.1f gives 0.1, where the double would give 0.10000000149011612.
  const double wide = value;
  const auto end = std::trunc(wide) == wide
                       ? std::to_chars(digits, std::end(digits), wide, std::chars_format::fixed, 0)
                       : std::to_chars(digits, std::end(digits), value);
  return std::string(digits, end.ptr);
}

std::string IsoDate(std::string_view mmddyy) {
  if (mmddyy.size() != 8 || mmddyy[2] != '-' || mmddyy[5] != '-') return "";
  const std::string_view mm = mmddyy.substr(0, 2), dd = mmddyy.substr(3, 2), yy = mmddyy.substr(6);
  if (!IsDigits(mm) || !IsDigits(dd) || !IsDigits(yy)) return "";
  const int month = std::stoi(std::string(mm)), day = std::stoi(std::string(dd));
  // Both sides are two digits, so comparing them as text orders them as numbers.
  const int year = std::stoi(std::string(yy)) + (yy >= "80" ? 1900 : 2000);
  if (month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) return "";
  return std::to_string(year) + "-" + std::string(mm) + "-" + std::string(dd);
}

// The sheet must hold at least one row, because front() supplies totalCallers. BuildBulletinSheet
// ensures this: the Total callers row comes first in the table and is written whatever its value.
std::string RunFiguresJson(const Context& context, const BulletinSheet& sheet,
                           const LocalTime& runAt) {
  std::vector<std::string> rows;
  for (const SheetRow& row : sheet.rows) rows.push_back(RowObject(row.label, row.value));
  return Object({
      {"board", JsonString(sheet.boardName)},
      {"from", JsonString(sheet.fromDate)},
      {"to", JsonString(sheet.toDate)},
      {"fromDate", DateOrNull(sheet.fromDate)},
      {"toDate", DateOrNull(sheet.toDate)},
      {"totalCallers", JsonNumber(sheet.rows.front().value)},
      {"rows", RowsArray(rows)},
      {"totals", TotalsObject(context.totals)},
      {"runAt", JsonString(IsoTime(runAt))},
  });
}

std::string StoredTotalsJson(const RunTotals& totals) {
  std::vector<std::string> rows;
  for (const BulletinRow& row : kBulletinRowTable) {
    if (row.slot == Slot::LastCaller) continue;  // the total callers needs the log
    // The same row test as in AddRows, so a change to one belongs in the other: 0.5 is left out,
    // except in a row marked Always.
    const single value = totals.At(row.slot);
    if (row.written == RowWritten::Always || value >= 1)
      rows.push_back(RowObject(row.label, value));
  }
  return Object({{"rows", RowsArray(rows)}, {"totals", TotalsObject(totals)}});
}

}  // namespace clogstat
