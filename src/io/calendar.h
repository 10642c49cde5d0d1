#pragma once
// Dates of the Gregorian calendar, as the weather records and the stage dates
// carry them: leap years, month lengths, the date of a day of year.

#include <optional>
#include <string>
#include <string_view>

namespace tarven {

// A calendar date; the month counts from 1 (January), the day from 1.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Whether a year of the Gregorian calendar has 366 days (any year: records
// may carry years far outside the range of std::chrono::year).
bool isLeapYear(long long year);

// Days in a month (1 to 12) of a year.
int monthLength(int month, long long year);

// Whether a month and day of month name a day of that year.
bool isValidDate(long long year, int month, int day);

// The date of day of year `doy` (1 to 365, or 366 in a leap year) of `year`;
// empty when the year has no such day.
std::optional<CalendarDate> dateOfDayOfYear(int year, int doy);

// The day of year of a date; empty when it is not a date.
std::optional<int> dayOfYear(const CalendarDate& date);

// The day after a date (a valid one).
CalendarDate nextDay(const CalendarDate& date);

// The date of an ISO 8601 text YYYY-MM-DD (four-digit year); empty when the
// text is not one or names no day of the calendar.
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// Days from 1970-01-01 to a date (negative before it), as the date types of
// Python and R count them; empty for a date that does not exist (month 13,
// 30 February) and for year 0, which marks a stage never dated.
std::optional<long long> epochDay(const CalendarDate& date);

// A date as YYYY-MM-DD (2007-05-10), as ISO 8601 writes it.
std::string isoDate(const CalendarDate& date);

}  // namespace tarven
