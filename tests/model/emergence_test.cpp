// Emergence: the planting lookup, radicle appearance from thermal time,
// hypocotyl elongation to the soil surface and the emergence lookup.

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

#include "model/phenology.h"
#include "support/season_fixture.h"

namespace tarven {
namespace {

using testing::describe;
using testing::seasonWeather;

// Planting on day 130 of 2007 at 4 cm; a mean of 20 degC on usual days.
struct Emergence : testing::SeasonFixture {
  explicit Emergence(const std::string& weatherText = seasonWeather(testing::usualDay))
      : SeasonFixture(weatherText) {
    in.plantingDoy = 130;
    in.plantingMonth = -99;
    in.plantingDay = -99;
    in.plantingDepth = 4;
    in.emergenceDoy = in.emergenceMonth = in.emergenceDay = -99;
    in.TbaseGerm = 10;
    in.TTRadicle = 30;
    in.HCRate = 0.01;
    in.HCShape = 2;
    in.HCLengthMax = 10;
  }
  void run() {
    takeGivenDates();
    simulateEmergence(in, weather, season);
  }
  std::string emergence() const { return describe(season.calendar.emergence); }
  std::string planting() const { return describe(season.calendar.planting); }
};

TEST(EmergencePasses, DateRadicleAndEmergenceFromThermalTimeAndHypocotylLength) {
  Emergence e;
  e.run();
  EXPECT_EQ(e.planting(), "130 5/10/2007");
  // thermal time 10, 20, 30, 40 on days 130 to 133: the record of day 132, plus one
  EXPECT_EQ(describe(e.season.calendar.radicle), "133 5/13/2007");
  const double lengths[] = {0.0995, 0.3921, 0.8607, 1.4786, 2.2120, 3.0232, 3.8737, 4.7271};
  for (int day = 133; day <= 140; ++day)
    EXPECT_NEAR(e.season.hcLengthSeries[day], lengths[day - 133], 5e-5) << day;
  for (int day = 0; day < 133; ++day) EXPECT_EQ(e.season.hcLengthSeries[day], 0.0) << day;
  // the last day at or below 4 + 0.6 cm
  EXPECT_EQ(e.emergence(), "139 5/19/2007");
}

TEST(EmergencePasses, FindThePlantingRecordByDayOfYearOrByDate) {
  struct Case {
    int doy, month, day;
    const char* planting;
  } cases[] = {
      {130, -99, -99, "130 5/10/2007"},
      {-99, 5, 10, "130 5/10/2007"},
      {140, 5, 10, "130 5/10/2007"},  // two dates: the first record in the file wins
      {125, 5, 10, "125 5/5/2007"},
  };
  for (const Case& c : cases) {
    Emergence e;
    e.in.plantingDoy = c.doy;
    e.in.plantingMonth = c.month;
    e.in.plantingDay = c.day;
    e.run();
    EXPECT_EQ(e.planting(), c.planting) << c.doy << " " << c.month << "/" << c.day;
  }
}

TEST(EmergencePasses, APlantingDateMatchingNoRecordCountsEveryRecordAndLooksUpEmergence) {
  Emergence e;
  e.in.plantingDoy = 400;
  e.in.plantingDepth = 0;
  e.in.HCRate = 0.1;  // longer than 0.6 cm on the first counted day: emergence never dated
  e.in.emergenceDoy = 150;
  e.run();
  EXPECT_EQ(e.planting(), "400 -99/-99/0");
  EXPECT_EQ(describe(e.season.calendar.radicle), "0 0/0/0");
  EXPECT_GT(e.season.hcLengthSeries[1], 0.0);
  EXPECT_EQ(e.emergence(), "150 5/30/2007");
}

TEST(EmergencePasses, NoRadicleWhenThePlantingDayAlonePassesTheThermalTime) {
  Emergence e;
  e.in.TTRadicle = 5;
  e.run();
  EXPECT_EQ(describe(e.season.calendar.radicle), "0 0/0/0");
  // the hypocotyl pass counts from record 1
  EXPECT_NEAR(e.season.hcLengthSeries[1], 0.0995, 5e-5);
  EXPECT_EQ(e.emergence(), "7 1/7/2007");
}

TEST(EmergencePasses, ADayAtTheBaseTemperatureMovesTheRadicleOnWithoutThermalTime) {
  Emergence e(seasonWeather(testing::usualDay, {{131, {15.0, 5.0}}}));  // mean 10 degC
  e.run();
  EXPECT_EQ(describe(e.season.calendar.radicle), "134 5/14/2007");
}

TEST(EmergencePasses, ColdDaysCountAs65DegreesInTheHypocotylPassOnly) {
  // days 130 and 131 have a mean of 20 degC but a minimum below 5 degC;
  // day 132 has a minimum of exactly 5 degC
  Emergence e(seasonWeather(testing::usualDay,
                            {{130, {35.1, 4.9}}, {131, {35.1, 4.9}}, {132, {35.0, 5.0}}}));
  e.in.TbaseGerm = 4;
  e.in.TTRadicle = 20;
  e.in.HCShape = 1;
  e.run();
  // radicle: 16 degC day on day 130 is within 20, day 131 brings 32
  EXPECT_EQ(describe(e.season.calendar.radicle), "131 5/11/2007");
  // hypocotyl: 2.5 degC day on the cold day 131, then 16 on day 132
  EXPECT_NEAR(e.season.hcLengthSeries[131], 0.246901, 1e-6);
  EXPECT_NEAR(e.season.hcLengthSeries[132], 1.688957, 1e-6);
}

TEST(EmergencePasses, EmergenceFallsOnTheLastRecordWhenTheHypocotylCannotPassTheDepth) {
  Emergence e;
  e.in.HCLengthMax = 4.6;  // the planting depth plus 0.6 cm
  e.run();
  EXPECT_EQ(e.emergence(), "365 12/31/2007");
  EXPECT_EQ(e.season.hcLengthSeries[365], 4.6);
}

TEST(EmergencePasses, EmergenceKeepsTheRunInputWhenTheHypocotylIsLongAtOnce) {
  Emergence e;
  e.in.plantingDepth = 0;
  e.in.HCRate = 0.1;
  e.in.emergenceDoy = 150;
  e.run();
  EXPECT_EQ(e.emergence(), "150 -99/-99/0");
}

TEST(EmergencePasses, ARadicleAfterTheLastRecordFallsOnNewYearsDay) {
  Emergence e;
  e.in.plantingDoy = 363;
  e.in.TTRadicle = 1000;
  e.in.emergenceDoy = 150;
  e.run();
  EXPECT_EQ(describe(e.season.calendar.radicle), "366 1/1/2008");
  for (double length : e.season.hcLengthSeries) EXPECT_EQ(length, 0.0);
  EXPECT_EQ(e.emergence(), "150 -99/-99/0");
}

TEST(EmergencePasses, WithoutAPlantingDateEmergenceIsCompletedFromTheWeather) {
  struct Case {
    int doy, month, day;
  } cases[] = {{150, -99, -99}, {-99, 5, 30}, {150, 5, 30}};
  for (const Case& c : cases) {
    Emergence e;
    e.in.plantingDoy = -99;
    e.in.emergenceDoy = c.doy;
    e.in.emergenceMonth = c.month;
    e.in.emergenceDay = c.day;
    e.run();
    EXPECT_EQ(e.emergence(), "150 5/30/2007") << c.doy << " " << c.month << "/" << c.day;
    EXPECT_EQ(describe(e.season.calendar.radicle), "0 0/0/0");
    for (double length : e.season.hcLengthSeries) EXPECT_EQ(length, 0.0);
  }
}

struct DayAfterCase {
  WeatherDay rec;  // year, day, month, doy
  const char* radicle;
};

template <std::size_t n>
void expectDaysAfter(const DayAfterCase (&cases)[n]) {
  for (const DayAfterCase& c : cases)
    EXPECT_EQ(describe(dayAfter(c.rec)), c.radicle)
        << describe({c.rec.doy, c.rec.month, c.rec.day, c.rec.year});
}

TEST(RadicleDate, IsTheCalendarDayAfterTheRecord) {
  const DayAfterCase cases[] = {
      {{2007, 10, 5, 130}, "131 5/11/2007"}, {{2007, 31, 5, 151}, "152 6/1/2007"},
      {{2007, 30, 4, 120}, "121 5/1/2007"},  {{2007, 31, 12, 365}, "366 1/1/2008"},
      {{2008, 31, 12, 366}, "367 1/1/2009"}, {{2007, 28, 2, 59}, "60 3/1/2007"},
      {{2008, 28, 2, 59}, "60 2/29/2008"},   {{2008, 29, 2, 60}, "61 3/1/2008"},
      {{1900, 28, 2, 59}, "60 3/1/1900"},    {{2000, 28, 2, 59}, "60 2/29/2000"},
  };
  expectDaysAfter(cases);
}

TEST(RadicleDate, FallsBackToTheNextDayOfTheSameMonthForAnInvalidDate) {
  const DayAfterCase cases[] = {
      {{2007, 29, 2, 60}, "61 2/30/2007"},
      {{2007, 31, 4, 121}, "122 4/32/2007"},
      {{2007, 5, 13, 130}, "131 13/6/2007"},
      {{2007, 0, 0, 0}, "1 0/1/2007"},
      {{0, 0, 0, 0}, "1 0/1/0"},  // the record of an unreadable weather file
      {{2007, -3, 5, 130}, "131 5/-2/2007"},
  };
  expectDaysAfter(cases);
}

TEST(RadicleDate, StaysDefinedAtTheLimitsOfTheIntegerFields) {
  const StageDate next = dayAfter({INT_MAX, INT_MAX, 12, INT_MAX});
  EXPECT_EQ(next.month, 12);  // no valid date: the same month
  const StageDate newYear = dayAfter({INT_MAX, 31, 12, 365});
  EXPECT_EQ(newYear.month, 1);
  EXPECT_EQ(newYear.day, 1);
}

}  // namespace
}  // namespace tarven
