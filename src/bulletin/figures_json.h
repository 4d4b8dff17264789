#pragma once
// The bulletin's figures as one JSON object, for the tools that build a
// board's web page or feed its statistics elsewhere. Texts are code page
// 437 turned into Unicode; the output is ASCII, non-ASCII characters as
// \u escapes, so it reads the same whatever the reader takes it for.

#include <string>
#include <string_view>

#include "bulletin/bulletin_sheet.h"
#include "platform/clock.h"

namespace clogstat {

// A JSON string of code page 437 text: quotes, backslashes and control
// bytes escaped, every byte above 127 as the \u escape of its character.
std::string JsonString(std::string_view cp437);
// A stored single as a JSON number: a whole number in its digits without a
// fraction, any other as the shortest decimal that reads back as the same
// single.
std::string JsonNumber(single value);
// The date of a text mm-dd-yy as yyyy-mm-dd (years 80 to 99 are 19xx, 00
// to 79 20xx); empty unless the text is such a date.
std::string IsoDate(std::string_view mmddyy);

// Every figure of a run: the board, the dates, the rows written, the 19
// stored totals and the time of the run.
std::string RunFiguresJson(const Context& context, const BulletinSheet& sheet,
                           const LocalTime& runAt);
// The stored totals alone, with the rows that do not need the callers log.
std::string StoredTotalsJson(const RunTotals& totals);

}  // namespace clogstat
