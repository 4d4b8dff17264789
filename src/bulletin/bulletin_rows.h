#pragma once
// The 18 rows of the bulletin: what each row is called, which value it shows,
// and when it is written and when it moves the colour cycle. The graph scale
// fits exactly these values.

#include <array>
#include <string_view>

#include "run/context.h"

namespace clogstat {

inline constexpr int kBulletinRows = 18;

enum class RowWritten { WhenAtLeastOne, Always };
enum class RowColorAdvance { WhenPositive, Always };

struct BulletinRow {
  std::string_view label;  // 21 characters: blanks, the words, " : "
  Slot slot;               // the value shown; the last caller's row shows the total callers
  RowWritten written;
  RowColorAdvance colorAdvance;
};

inline constexpr std::array<BulletinRow, kBulletinRows> kBulletinRowTable = {{
    {"     Total callers : ", Slot::LastCaller, RowWritten::Always, RowColorAdvance::Always},
    {"         1200 baud : ", Slot::Speed1200, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"         2400 baud : ", Slot::Speed2400, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"         4800 baud : ", Slot::Speed4800, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"         9600 baud : ", Slot::Speed9600, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"        12000 baud : ", Slot::Speed12000, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"        14400 baud : ", Slot::Speed14400, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"        16800 baud : ", Slot::Speed16800, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"       New members : ", Slot::NewMembers, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"        Used color : ", Slot::UsedColor, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"         RIP Color : ", Slot::RipColor, RowWritten::Always, RowColorAdvance::WhenPositive},
    {"    Bulletins read : ", Slot::BulletinsRead, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"  Used Lakota .QWK : ", Slot::LakotaQwk, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {" Comments to sysop : ", Slot::CommentsToSysop, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"   Failed password : ", Slot::FailedPassword, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"  Files downloaded : ", Slot::FilesDownloaded, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"    Files uploaded : ", Slot::FilesUploaded, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
    {"   Doors were used : ", Slot::DoorsUsed, RowWritten::WhenAtLeastOne,
     RowColorAdvance::WhenPositive},
}};

// The total callers, lastCaller - startCaller, exact: the difference of two
// singles before it is rounded to one.
double TotalCallers(const Context& context);

// The values of the rows as they are written, in row order. The first is the
// total callers, rounded to a single ("Overflow" beyond its range);
// reservedTotal has no row.
std::array<single, kBulletinRows> BulletinRowValues(const Context& context);

}  // namespace clogstat
