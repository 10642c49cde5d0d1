/*
 * Gregorian date arithmetic for the date readers and writers. Leap years and month lengths are
 * computed directly for any year. Day-of-year conversions map the year onto its equivalent in 2000
 * to 2399 so that std::chrono can count the days, while epochDay gives the year itself to
 * std::chrono. Parsing and printing use the fixed YYYY-MM-DD form.
 */
#include "io/calendar.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <tuple>

namespace tarven {

namespace {

namespace chrono = std::chrono;

// A year of std::chrono's range with the same calendar: the Gregorian
// calendar repeats itself every 400 years.
chrono::year equivalentYear(long long year) {
  // The double modulo keeps negative years in 0 to 399. Year -1 gives ((-1 % 400) + 400) % 400 =
  // 399, so year 2399, a common year like -1; year 2023 gives 2023 itself.
  return chrono::year{static_cast<int>(2000 + ((year % 400) + 400) % 400)};
}

}  // namespace

bool isLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int monthLength(int month, long long year) {
  constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) return 29;
  // month must be 1 to 12. February of a leap year is the only length not taken from the table.
  return lengths[month - 1];
}

bool isValidDate(long long year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= monthLength(month, year);
}

std::optional<CalendarDate> dateOfDayOfYear(int year, int doy) {
  const chrono::year y = equivalentYear(year);
  // The equivalent year decides between 365 and 366 days, but the date returned keeps the caller's
  // own year.
  if (doy < 1 || doy > (y.is_leap() ? 366 : 365)) return std::nullopt;
  const chrono::year_month_day date{chrono::sys_days{y / chrono::January / 1} +
                                    chrono::days{doy - 1}};
  return CalendarDate{year, static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::optional<int> dayOfYear(const CalendarDate& date) {
  if (!isValidDate(date.year, date.month, date.day)) return std::nullopt;
  const chrono::year y = equivalentYear(date.year);
  const chrono::sys_days day{y / chrono::month(static_cast<unsigned>(date.month)) /
                             chrono::day(static_cast<unsigned>(date.day))};
  // The result is the day difference from 1 January plus one: 1 March 2024 is 31 + 29 = 60 days
  // after 1 January, so it gives 61.
  return static_cast<int>((day - chrono::sys_days{y / chrono::January / 1}).count()) + 1;
}

CalendarDate nextDay(const CalendarDate& date) {
  // Needs a valid date. Past the month's end the day rolls to the 1st of the next month, and 31
  // December rolls to 1 January of the next year.
  if (date.day < monthLength(date.month, date.year)) return {date.year, date.month, date.day + 1};
  if (date.month < 12) return {date.year, date.month + 1, 1};
  return {date.year + 1, 1, 1};
}

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  CalendarDate date;
  for (auto [begin, length, field] :
       {std::tuple{0, 4, &date.year}, std::tuple{5, 2, &date.month}, std::tuple{8, 2, &date.day}}) {
    const char* first = text.data() + begin;
    const auto [end, problem] = std::from_chars(first, first + length, *field);
    // from_chars reads a leading minus for int, and the sign test refuses it. So "-012-05-10" is
    // no year -12, and each part must be consumed to its full width.
    if (problem != std::errc{} || end != first + length || *first == '-' || *first == '+')
      return std::nullopt;
  }
  if (!isValidDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

std::string isoDate(const CalendarDate& date) {
  char text[48];
  // %04d pads small years (year 7 prints 0007), and the buffer holds any three ints with their
  // separators.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::optional<long long> epochDay(const CalendarDate& date) {
  const chrono::year_month_day day{chrono::year{date.year},
                                   chrono::month{static_cast<unsigned>(date.month)},
                                   chrono::day{static_cast<unsigned>(date.day)}};
  // Year 0 is refused even though std::chrono accepts it; ok() catches month 13 or 30 February.
  if (date.year == 0 || date.month < 1 || date.day < 1 || !day.ok()) return std::nullopt;
  // sys_days counts from 1970-01-01, so 1970-01-02 gives 1 and 1969-12-31 gives -1.
  return chrono::sys_days(day).time_since_epoch().count();
}

}  // namespace tarven
