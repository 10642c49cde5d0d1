// Reproductive development: R1 to R5 (dating R3.5) and R1 to R7 side by side,
// the heat rule after R1, and the R1-R5 progress left for the V-stages.

#include <gtest/gtest.h>

#include "model/phenology.h"
#include "support/season_fixture.h"

namespace tarven {
namespace {

using testing::DayTemperatures;
using testing::describe;
using testing::seasonWeather;

// Hot days keep the usual mean of 20 degC, so that only the heat rule changes the rate.
constexpr DayTemperatures hot{32.0, 8.0};
constexpr DayTemperatures nearlyHot{31.9, 8.1};
// A binary fraction, so that sums and halves of it are exact.
constexpr double rate = 1.0 / 64;

// R1 on day 200 (19 July 2007); R1 to R5 progresses by 0.25 a day, R1 to R7 by 0.125.
struct Reproductive : testing::SeasonFixture {
  explicit Reproductive(const std::string& weatherText = seasonWeather(testing::usualDay))
      : SeasonFixture(weatherText) {
    season.calendar.r1 = {200, 7, 19, 2007};
    r5Rate(0.25);
    r7Rate(0.125);
    p.R35Fraction = 0.5f;
    in.nodeEndProgress = 0.75f;
    in.R5HeatFactor = 0.5f;
  }
  void run() {
    takeGivenDates();
    reproductivePass(in, p, weather, season);
  }
  const StageCalendar& cal() const { return season.calendar; }
  double dailyR5Progress(int day) const {
    return season.R5ProgressSeries[day] - season.R5ProgressSeries[day - 1];
  }
};

TEST(ReproductivePass, DatesR35R5AndR7FromTheDayAfterR1) {
  Reproductive r;
  r.run();
  // R5Progress 0.25, 0.5, 0.75, 1.0 on days 201 to 204
  EXPECT_EQ(r.season.R5ProgressSeries[200], 0.0);
  EXPECT_EQ(r.season.R5ProgressSeries[201], 0.25);
  EXPECT_EQ(r.season.R5ProgressSeries[204], 1.0);
  EXPECT_EQ(r.season.R5ProgressSeries[365], 1.0);     // capped
  EXPECT_EQ(describe(r.cal().r35), "202 7/21/2007");  // exactly R35Fraction still counts
  EXPECT_EQ(describe(r.cal().r5), "203 7/22/2007");   // exactly 1.0 does not
  EXPECT_EQ(r.season.acc.nodeEndStart, 203.0f);
  // R7Progress reaches 1.0 on day 208
  EXPECT_EQ(describe(r.cal().r7), "207 7/26/2007");
}

TEST(ReproductivePass, CountsFromTheFirstRecordWhenR1WasNeverDated) {
  Reproductive r;
  r.season.calendar.r1 = {};
  r.run();
  EXPECT_EQ(r.cal().r5.doy, 3);
  EXPECT_EQ(r.cal().r7.doy, 7);
}

TEST(ReproductivePass, AnUnknownPhotoperiodSwitchStopsItsPhase) {
  for (int switchValue : {2, -1}) {
    Reproductive r;
    r.in.photoSwitchR5 = switchValue;
    r.in.photoSwitchR7 = switchValue;
    r.run();
    for (double progress : r.season.R5ProgressSeries) EXPECT_EQ(progress, 0.0);
    EXPECT_EQ(describe(r.cal().r35), "365 12/31/2007");
    EXPECT_EQ(describe(r.cal().r5), "365 12/31/2007");
    EXPECT_EQ(describe(r.cal().r7), "365 12/31/2007");
    EXPECT_EQ(r.season.acc.nodeEndStart, 365.0f);
  }
}

TEST(ReproductivePass, EachPhaseTakesThePhotoperiodPairOfTheOption) {
  // full factor from a pair above every day length, none from a pair of 0 hours
  struct Case {
    double paramOption;
    int r5, r7;
  } cases[] = {{-88, 203, 365}, {-99, 203, 207}, {0, 203, 207}};
  for (const Case& c : cases) {
    Reproductive r;
    r.in.paramOption = c.paramOption;
    r.in.photoSwitchR5 = r.in.photoSwitchR7 = 1;
    r.p.tablePoptR57 = 24, r.p.tablePcrR57 = 30;
    r.p.PoptR5 = 24, r.p.PcrR5 = 30;
    r.p.PoptR7 = 0, r.p.PcrR7 = 0;
    r.run();
    EXPECT_EQ(r.cal().r5.doy, c.r5) << c.paramOption;
    EXPECT_EQ(r.cal().r7.doy, c.r7) << c.paramOption;
  }
}

TEST(ReproductivePass, DaysAtOrAboveTheCriticalPhotoperiodAddNoProgress) {
  const std::string equator = seasonWeather(testing::usualDay, {}, "0.00");  // 12-hour days
  Reproductive r(equator);
  r.in.photoSwitchR5 = 1;
  r.p.tablePoptR57 = 10, r.p.tablePcrR57 = 11.9;
  r.run();
  EXPECT_EQ(r.season.R5ProgressSeries[365], 0.0);
  EXPECT_EQ(r.cal().r5.doy, 365);
  Reproductive free(equator);  // the same days without photoperiod effect
  free.p.tablePoptR57 = 10, free.p.tablePcrR57 = 11.9;
  free.run();
  EXPECT_EQ(free.cal().r5.doy, 203);
}

TEST(ReproductivePass, SlowsR1ToR5OnHotDaysOfThe23DaysAfterR1) {
  Reproductive r(
      seasonWeather(testing::usualDay, {{201, hot}, {222, nearlyHot}, {223, hot}, {224, hot}}));
  r.r5Rate(rate);
  r.run();
  EXPECT_EQ(r.dailyR5Progress(201), rate / 2);
  EXPECT_EQ(r.dailyR5Progress(222), rate);      // 31.9 degC is not hot
  EXPECT_EQ(r.dailyR5Progress(223), rate / 2);  // r1.doy + 23
  EXPECT_EQ(r.dailyR5Progress(224), rate);      // r1.doy + 24: outside the window
}

TEST(ReproductivePass, TheHeatWindowOfAnUndatedR1CoversTheFirst23Days) {
  Reproductive r(seasonWeather(testing::usualDay, {{23, hot}, {24, hot}}));
  r.season.calendar.r1 = {};
  r.r5Rate(rate);
  r.run();
  EXPECT_EQ(r.dailyR5Progress(23), rate / 2);
  EXPECT_EQ(r.dailyR5Progress(24), rate);
}

TEST(ReproductivePass, AZeroHeatFactorHaltsR1ToR5ButNotR1ToR7) {
  std::map<int, DayTemperatures> hotDays;
  for (int day = 201; day <= 223; ++day) hotDays[day] = hot;
  Reproductive heated(seasonWeather(testing::usualDay, hotDays));
  heated.in.R5HeatFactor = 0;
  heated.run();
  Reproductive usual;
  usual.in.R5HeatFactor = 0;
  usual.run();
  EXPECT_EQ(heated.season.R5ProgressSeries[223], 0.0);
  EXPECT_EQ(heated.cal().r5.doy, 226);
  EXPECT_EQ(heated.cal().r7.doy, usual.cal().r7.doy);
}

TEST(ReproductivePass, AHeatFactorOf1LeavesTheRateUnchanged) {
  Reproductive heated(seasonWeather(testing::usualDay, {{201, hot}, {202, hot}}));
  heated.in.R5HeatFactor = 1;
  heated.run();
  EXPECT_EQ(describe(heated.cal().r5), "203 7/22/2007");
}

TEST(ReproductivePass, R35FollowsItsFraction) {
  struct Case {
    float R35Fraction;
    const char* r35;
  } cases[] = {
      {-99.0f, "0 0/0/0"},  // left open by the S3 option: never dated
      {0.75f, "203 7/22/2007"},
      {1.0f, "365 12/31/2007"},  // the capped progress never passes it
      {1.5f, "365 12/31/2007"},
  };
  for (const Case& c : cases) {
    Reproductive r;
    r.p.R35Fraction = c.R35Fraction;
    r.run();
    EXPECT_EQ(describe(r.cal().r35), c.r35) << c.R35Fraction;
  }
}

TEST(ReproductivePass, NodeEndStartIsTheLastRecordWithinNodeEndProgress) {
  struct Case {
    float nodeEndProgress;
    float nodeEndStart;
  } cases[] = {{0.75f, 203}, {0.5f, 202}, {1.0f, 365}, {2.0f, 365}, {0.1f, 0}};
  for (const Case& c : cases) {
    Reproductive r;
    r.in.nodeEndProgress = c.nodeEndProgress;
    r.run();
    EXPECT_EQ(r.season.acc.nodeEndStart, c.nodeEndStart) << c.nodeEndProgress;
  }
}

}  // namespace
}  // namespace tarven
