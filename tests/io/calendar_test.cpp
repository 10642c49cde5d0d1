// Dates of the calendar: leap years, days of year, the next day, ISO text.

#include "io/calendar.h"

#include <gtest/gtest.h>

namespace tarven {
namespace {

// Years divisible by 100 but not by 400 are not leap, so 1900 is not and 2000 is. Negative years
// and years beyond 32 bits follow the same rule.
TEST(Calendar, LeapYearsAndMonthLengths) {
  const struct {
    long long year;
    bool leap;
  } years[] = {{2015, false}, {2016, true},   {1900, false},      {2000, true},
               {-4, true},    {100000, true}, {2147483647, false}};
  for (const auto& y : years) EXPECT_EQ(isLeapYear(y.year), y.leap) << y.year;
  EXPECT_EQ(monthLength(2, 2016), 29);
  EXPECT_EQ(monthLength(2, 2015), 28);
  EXPECT_EQ(monthLength(12, 2015), 31);
  EXPECT_TRUE(isValidDate(2016, 2, 29));
  EXPECT_FALSE(isValidDate(2015, 2, 29));
  EXPECT_FALSE(isValidDate(2015, 13, 1));
  EXPECT_FALSE(isValidDate(2015, 4, 0));
}

// dayOfYear and dateOfDayOfYear must undo each other. For example, 15 May 2015 is 31+28+31+30+15 =
// 135, and one day later in leap 2016. Year 40000 is leap, so 1 March is 61.
TEST(Calendar, DayOfYearBothWays) {
  const struct {
    CalendarDate date;
    int doy;
  } cases[] = {{{2015, 1, 1}, 1},     {{2015, 5, 15}, 135},  {{2016, 5, 15}, 136},
               {{2015, 12, 31}, 365}, {{2016, 12, 31}, 366}, {{2016, 2, 29}, 60},
               {{40000, 3, 1}, 61},   {{-2015, 3, 1}, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(isoDate(c.date));
    EXPECT_EQ(dayOfYear(c.date), c.doy);
    const std::optional<CalendarDate> back = dateOfDayOfYear(c.date.year, c.doy);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->month, c.date.month);
    EXPECT_EQ(back->day, c.date.day);
  }
  // Day 366 of a common year, day 0, and a date such as 30 February give no value.
  EXPECT_FALSE(dateOfDayOfYear(2015, 366));
  EXPECT_FALSE(dateOfDayOfYear(2015, 0));
  EXPECT_FALSE(dayOfYear({2015, 2, 30}));
}

// nextDay rolls over the month and the year. isoDate pads the year to four digits.
TEST(Calendar, NextDayAndIsoText) {
  EXPECT_EQ(isoDate(nextDay({2015, 12, 31})), "2016-01-01");
  EXPECT_EQ(isoDate(nextDay({2016, 2, 28})), "2016-02-29");
  EXPECT_EQ(isoDate(nextDay({2015, 2, 28})), "2015-03-01");
  EXPECT_EQ(isoDate(nextDay({2015, 4, 30})), "2015-05-01");
  EXPECT_EQ(isoDate({7, 5, 10}), "0007-05-10");
}

// Only YYYY-MM-DD naming a real date is read; each refused text breaks one of these.
TEST(Calendar, ParsesOnlyIsoDatesOfTheCalendar) {
  const std::optional<CalendarDate> date = parseIsoDate("2014-10-01");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2014);
  EXPECT_EQ(date->month, 10);
  EXPECT_EQ(date->day, 1);
  for (const char* text : {"2015-02-29", "2015-2-01", "2015/02/01", "15-02-01", "2015-02-01x", "",
                           "2015-13-01", "+015-02-01", "2015--1-01", "01-02-2015"})
    EXPECT_FALSE(parseIsoDate(text)) << text;
}

}  // namespace
}  // namespace tarven
