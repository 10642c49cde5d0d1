// Seasons that cross 31 December: the model on a season taken in season
// order from weather of several years gives the stage dates it gives on the
// same days read from 1 January, and a Southern-Hemisphere season dates its
// stages after planting, in order.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "io/calendar.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

std::string example(const std::string& name) {
  return testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
}

RunInput exampleInput(const std::string& name) {
  RunInput input;
  readRunInput(example(name), input);
  return input;
}

// The records of a weather file, re-dated to consecutive days from `first`,
// under a header with the given latitude.
std::string redated(const WeatherReading& weather, CalendarDate first, const std::string& latitude,
                    int days) {
  std::ostringstream text;
  text << "WEATHER FILE SITE MOVED LATITUDE " << latitude
       << "\nLONGITUDE 0 ELEVATION_M 0 YEAR 0 SOURCE TEST\n"
          "YEAR DAY MONTH DOY RAIN TMAX TMIN SRAD WIND TDEW ET0\nDAILY OBSERVATIONS\n";
  CalendarDate d = first;
  for (int k = 0; k < days; ++k, d = nextDay(d)) {
    const WeatherDay& rec = weather.weather.days[k % seasonRecords];
    text << d.year << ' ' << d.day << ' ' << d.month << ' ' << *dayOfYear(d) << " 0 " << rec.tmax
         << ' ' << rec.tmin << " 0 0 0 0\n";
  }
  return text.str();
}

CalendarDate dateOf(const StageDate& s) { return {s.year, s.month, s.day}; }

// Days from one date to another.
int daysBetween(CalendarDate from, CalendarDate to) {
  int days = 0;
  for (; from.year != to.year || from.month != to.month || from.day != to.day; from = nextDay(from))
    ++days;
  return days;
}

TEST(SeasonOrder, ASeasonFromTheFirstOfJanuaryIsTheRunOfToday) {
  const std::string text = example("NEWYORK_2015.txt");
  WeatherReading plain;
  parseWeatherFile(text, plain);
  std::string error;
  const WeatherReading season = parseSeasonWeather(text, {2015, 1, 1}, error);
  ASSERT_EQ(error, "");
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt"}) {
    SCOPED_TRACE(name);
    const RunInput input = exampleInput(name);
    const Season a = simulateRun(input, plain.weather).season;
    const Season b = simulateRun(input, season.weather).season;
    for (const StageField& stage : stageFields) {
      const StageDate& x = a.calendar.*stage.date;
      const StageDate& y = b.calendar.*stage.date;
      EXPECT_EQ(isoDate(dateOf(x)), isoDate(dateOf(y))) << stage.name;
      EXPECT_EQ(x.doy, y.doy) << stage.name;
      EXPECT_EQ(reportedDoy(b, y), x.doy) << stage.name;
    }
    EXPECT_EQ(a.vStageSeries, b.vStageSeries);
    EXPECT_EQ(a.hcLengthSeries, b.hcLengthSeries);
    EXPECT_EQ(a.fTNodeSeries, b.fTNodeSeries);
  }
}

// The same planting on the same weather gives the same stage dates whether
// the season starts on 1 January or months before, in the year before.
TEST(SeasonOrder, StageDatesDoNotDependOnWhereTheSeasonStarts) {
  WeatherReading ny2015;
  parseWeatherFile(example("NEWYORK_2015.txt"), ny2015);
  // 2014 and 2015 with the weather of 2015 in both years (neither is a leap year)
  const std::string twoYears = redated(ny2015, {2014, 1, 1}, "40.78", 2 * seasonRecords);
  const RunInput input = exampleInput("ny_planting.txt");  // planting on day 135, 15 May
  std::string error;
  const WeatherReading fromJanuary = parseSeasonWeather(twoYears, {2015, 1, 1}, error);
  ASSERT_EQ(error, "");
  const Season reference = simulateRun(input, fromJanuary.weather).season;
  ASSERT_EQ(isoDate(dateOf(reference.calendar.planting)), "2015-05-15");
  ASSERT_LT(daysBetween({2015, 1, 1}, dateOf(reference.calendar.r7)), 273) << "R7 by 30 September";
  for (CalendarDate start :
       {CalendarDate{2014, 10, 1}, CalendarDate{2014, 12, 1}, CalendarDate{2014, 11, 15}}) {
    SCOPED_TRACE(isoDate(start));
    const WeatherReading shifted = parseSeasonWeather(twoYears, start, error);
    ASSERT_EQ(error, "");
    const Season season = simulateRun(input, shifted.weather).season;
    for (const StageField& stage : stageFields) {
      const StageDate& expected = reference.calendar.*stage.date;
      const StageDate& got = season.calendar.*stage.date;
      EXPECT_EQ(isoDate(dateOf(got)), isoDate(dateOf(expected))) << stage.name;
      EXPECT_EQ(reportedDoy(season, got), reportedDoy(reference, expected)) << stage.name;
    }
  }
}

// A southern site made from the New York season: its dates moved on by 184
// days (15 May becomes 15 November) and its latitude negated, so that day
// lengths mirror the northern ones. Planted in November, the crop reaches
// every stage after planting, in order, with the intervals of the northern run.
TEST(SeasonOrder, ASouthernSeasonAcrossTheYearsEndDatesItsStagesInOrder) {
  WeatherReading ny2015;
  parseWeatherFile(example("NEWYORK_2015.txt"), ny2015);
  const CalendarDate moved{2015, 7, 4};  // 1 January 2015 plus 184 days
  const std::string southern = redated(ny2015, moved, "-40.78", seasonRecords);
  std::string error;
  const WeatherReading season = parseSeasonWeather(southern, moved, error);
  ASSERT_EQ(error, "");
  RunInput input = exampleInput("ny_planting.txt");
  input.plantingDoy = *dayOfYear({2015, 11, 15});
  const Season south = simulateRun(input, season.weather).season;
  const Season north = simulateRun(exampleInput("ny_planting.txt"), ny2015.weather).season;

  EXPECT_EQ(isoDate(dateOf(south.calendar.planting)), "2015-11-15");
  const CalendarDate planted = dateOf(south.calendar.planting);
  int previous = 0;
  for (const char* name : {"radicle", "emergence", "unifoliate", "r1", "r35", "r5", "r7"}) {
    SCOPED_TRACE(name);
    StageDate StageCalendar::*member = nullptr;
    for (const StageField& stage : stageFields)
      if (std::string(stage.name) == name) member = stage.date;
    const int southDays = daysBetween(planted, dateOf(south.calendar.*member));
    const int northDays =
        daysBetween(dateOf(north.calendar.planting), dateOf(north.calendar.*member));
    EXPECT_GT(southDays, 0);
    EXPECT_GE(southDays, previous) << "in order";
    EXPECT_NEAR(southDays, northDays, 4) << "within a few days of the northern run";
    previous = southDays;
  }
  EXPECT_EQ((south.calendar.r7.year), 2016) << "maturity in the next year";
}

}  // namespace
}  // namespace tarven
