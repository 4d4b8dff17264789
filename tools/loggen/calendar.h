#pragma once
// Dates and times of day in the forms of the callers log: "mm-dd-yy" and
// "HH:MM:SS". Times count seconds from the midnight that begins a day.

#include <cstdint>
#include <string>

namespace clogstat::loggen {

inline constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a civil date.
std::int64_t DayNumber(int year, int month, int day);
// "mm-dd-yy" of a day number.
void AppendDate(std::string& out, std::int64_t dayNumber);
// "HH:MM:SS" of the time of day of a second count.
void AppendTime(std::string& out, std::int64_t seconds);

}  // namespace clogstat::loggen
