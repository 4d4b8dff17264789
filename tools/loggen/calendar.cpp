/*
 * Converts between civil dates and day counts from 1970-01-01, and appends dates and times of day
 * as fixed-width text. Inside the conversions a year begins on 1 March, which puts the leap day
 * last. DayNumber and AppendDate must agree on that and on the shift of 719468 days, or a date
 * would not survive the round trip.
 */
#include "loggen/calendar.h"

namespace clogstat::loggen {
namespace {

// Needs a value from 0 to 99: 7 gives "07".
void AppendTwoDigits(std::string& out, std::int64_t value) {
  out.push_back(static_cast<char>('0' + value / 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

// The proleptic Gregorian calendar by eras of 400 years (H. Hinnant's
// days_from_civil and civil_from_days).
std::int64_t DayNumber(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  // Division truncates toward zero; taking off 399 first rounds negative years down, so -1 lands
  // in era -1.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void AppendDate(std::string& out, std::int64_t dayNumber) {
  const std::int64_t z = dayNumber + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  // The corrections take out leap days before dividing: day 1460, a leap day, becomes 1459 and
  // gives year 3, not 4.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  AppendTwoDigits(out, month);
  out.push_back('-');
  AppendTwoDigits(out, day);
  out.push_back('-');
  AppendTwoDigits(out, year % 100);
}

void AppendTime(std::string& out, std::int64_t seconds) {
  // Whole days drop out: 90000 seconds print as 01:00:00.
  const std::int64_t ofDay = seconds % kSecondsPerDay;
  AppendTwoDigits(out, ofDay / 3600);
  out.push_back(':');
  AppendTwoDigits(out, ofDay / 60 % 60);
  out.push_back(':');
  AppendTwoDigits(out, ofDay % 60);
}

}  // namespace clogstat::loggen
