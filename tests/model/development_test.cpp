// Vegetative and inductive development: the unifoliate pass (V0, unifoliate
// and the node temperature factor), the R0 pass and the R1 pass.

#include <gtest/gtest.h>

#include "model/phenology.h"
#include "response/response.h"
#include "support/season_fixture.h"

namespace tarven {
namespace {

using testing::describe;

// Emergence on day 120 of 2007; every phase progresses by 0.25 a day.
struct Development : testing::SeasonFixture {
  explicit Development(const std::string& weatherText = testing::seasonWeather(testing::usualDay))
      : SeasonFixture(weatherText) {
    in.emergenceDoy = 120;
    unifRate(0.25);
    r0Rate(0.25);
    r1Rate(0.25);
    in.TminNode = 10, in.ToptNode = 20, in.TmaxNode = 30;
  }
  void run() {
    takeGivenDates();
    simulateVegetativeDevelopment(in, p, weather, season);
  }
  const StageCalendar& cal() const { return season.calendar; }
};

TEST(DevelopmentPasses, DateTheStagesOnTheLastDayBeforeTheirThresholds) {
  Development d;
  d.run();
  // unifProgress 0.25, 0.5, 0.75, 1.0, 1.25 on days 121 to 125
  EXPECT_EQ(describe(d.cal().v0), "122 5/2/2007");
  EXPECT_EQ(describe(d.cal().unifoliate), "124 5/4/2007");  // exactly 1.0 still counts
  // R0Progress 0.25 to 1.0 on days 122 to 125: exactly 1.0 does not count
  EXPECT_EQ(describe(d.cal().r0), "124 5/4/2007");
  // R1Progress from day 125: 1.0 on day 128
  EXPECT_EQ(describe(d.cal().r1), "127 5/7/2007");
}

TEST(DevelopmentPasses, KeepTheNodeTemperatureFactorOfEveryRecord) {
  Development d;
  d.in.emergenceDoy = 400;  // no record counts in the unifoliate pass
  d.run();
  EXPECT_EQ(d.season.fTNodeSeries[0], 0.0);
  for (int i = 1; i <= 365; ++i) EXPECT_EQ(d.season.fTNodeSeries[i], 1.0) << i;
  EXPECT_EQ(describe(d.cal().v0), "0 0/0/0");
  EXPECT_EQ(describe(d.cal().unifoliate), "0 0/0/0");
}

TEST(DevelopmentPasses, ARateOfExactly06DatesV0OnTheFirstCountedDay) {
  Development d;
  d.unifRate(0.6);  // 0.6 in double precision is below the single-precision V0Fraction
  d.run();
  EXPECT_EQ(d.cal().v0.doy, 121);
  EXPECT_EQ(d.cal().unifoliate.doy, 121);
}

TEST(DevelopmentPasses, AV0NeverDatedLetsTheR0PassCountFromTheFirstRecord) {
  Development d;
  d.unifRate(0.61);
  d.run();
  EXPECT_EQ(describe(d.cal().v0), "0 0/0/0");
  EXPECT_EQ(d.cal().unifoliate.doy, 121);
  EXPECT_EQ(describe(d.cal().r0), "3 1/3/2007");
}

TEST(DevelopmentPasses, R0CompletedOnTheV0DayLetsTheR1PassCountFromTheFirstRecord) {
  Development d;
  d.r0Rate(1.0);
  d.run();
  EXPECT_EQ(describe(d.cal().r0), "0 0/0/0");
  EXPECT_EQ(describe(d.cal().r1), "3 1/3/2007");
}

TEST(DevelopmentPasses, ASeasonOutsideTheCardinalTemperaturesDatesOnTheLastRecord) {
  Development d;
  d.in.TminUnif = 20;  // the usual mean is at the lower limit: no progress
  d.run();
  EXPECT_EQ(describe(d.cal().v0), "365 12/31/2007");
  EXPECT_EQ(describe(d.cal().unifoliate), "365 12/31/2007");
  EXPECT_EQ(describe(d.cal().r0), "365 12/31/2007");
  EXPECT_EQ(describe(d.cal().r1), "0 0/0/0");
}

TEST(DevelopmentPasses, AFallingProgressDatesEveryStageOfThePassOnTheLastRecord) {
  Development d;
  d.p.UnifFactor = -99;  // a factor left open for the stem type
  d.run();
  EXPECT_EQ(d.cal().v0.doy, 365);
  EXPECT_EQ(d.cal().unifoliate.doy, 365);
}

TEST(DevelopmentPasses, OnlyTheS3OptionTakesTheS3PhotoperiodPairForR0) {
  // the S3 pair of 0 hours stops V0 to R0; the table pair lets it run at full rate
  for (double option : {-88.0, -99.0, 0.0}) {
    Development d;
    d.in.paramOption = option;
    d.run();
    EXPECT_EQ(d.cal().r0.doy, option == -88.0 ? 365 : 124) << option;
  }
}

TEST(DevelopmentPasses, TheR0PhotoperiodFactorFollowsTheDayLengthOfTheSite) {
  // an optimum of 10 and a critical photoperiod of 13 hours: V0 to R0 stops
  // on days of 13 hours or more
  int lastLongDay = 0;
  for (int doy = 1; doy <= 365; ++doy)
    if (dayLength(40, 0, doy) >= 13) lastLongDay = doy;
  ASSERT_GT(lastLongDay, 200);

  Development north(testing::seasonWeather(testing::usualDay, {}, "40.00"));
  north.p.tablePoptR0 = 10;
  north.p.tablePcrR0 = 13;
  north.run();
  EXPECT_GT(north.cal().r0.doy, lastLongDay);

  Development equator(testing::seasonWeather(testing::usualDay, {}, "0.00"));
  equator.p.tablePoptR0 = 10;
  equator.p.tablePcrR0 = 13;
  equator.run();
  EXPECT_GT(equator.cal().r0.doy, 122);
  EXPECT_LT(equator.cal().r0.doy, 140);
}

}  // namespace
}  // namespace tarven
