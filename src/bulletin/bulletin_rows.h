#pragma once
// The 18 rows of the bulletin: what each row is called, which value it shows,
// and when it is written and when it moves the colour cycle. The graph scale
// fits exactly these values.

#include <array>
#include <string_view>

#include "app/context.h"

namespace clogstat {

inline constexpr int kBulletinRows = 18;

enum class RowWritten { WhenAtLeastOne, Always };
enum class RowColorAdvance { WhenPositive, Always };

struct BulletinRow {
  std::string_view label;  // 21 characters: blanks, the words, " : "
  RowWritten written;
  RowColorAdvance colorAdvance;
};

inline constexpr std::array<BulletinRow, kBulletinRows> kBulletinRowTable = {{
    {"     Total callers : ", RowWritten::Always, RowColorAdvance::Always},
    {"         1200 baud : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"         2400 baud : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"         4800 baud : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"         9600 baud : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"        12000 baud : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"        14400 baud : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"        16800 baud : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"       New members : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"        Used color : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"         RIP Color : ", RowWritten::Always, RowColorAdvance::WhenPositive},
    {"    Bulletins read : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"  Used Lakota .QWK : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {" Comments to sysop : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"   Failed password : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"  Files downloaded : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"    Files uploaded : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
    {"   Doors were used : ", RowWritten::WhenAtLeastOne, RowColorAdvance::WhenPositive},
}};

// The total callers, lastCaller - startCaller, exact: the difference of two
// singles before it is rounded to one.
double TotalCallers(const Context& context);

// The values of the rows as they are written, in row order. The first is the
// total callers, rounded to a single ("Overflow" beyond its range);
// reservedTotal has no row.
std::array<single, kBulletinRows> BulletinRowValues(const Context& context);

}  // namespace clogstat
