// V-stage simulation: node appearance from the unifoliate day on and its
// decline after R1-R5 progress has passed nodeEndProgress.

#include <gtest/gtest.h>

#include "model/phenology.h"

namespace tarven {
namespace {

// Emergence on day 120, unifoliate on day 126, one node a day at full rate;
// R1-R5 progress passes nodeEndProgress after day 200.
struct VStages {
  RunInput in;
  Season season;
  VStages() {
    in.emergenceDoy = 120;
    in.stemType = 2;
    in.NodeRmax = 1.0f;
    in.nodeEndProgress = 0.5f;
    in.nodeEndScale = 0.5;
    in.nodeEndOffset = 3;
    in.nodeEndRate = 0.1;
    season.calendar.unifoliate.doy = 126;
    // The series are indexed by day of year from 1 to 365, and index 0 is left untouched. From day
    // 201 on, R1-R5 progress is 0.6, above the nodeEndProgress of 0.5.
    for (int i = 1; i <= 365; ++i) {
      season.fTNodeSeries[i] = 1.0;
      season.R5ProgressSeries[i] = i <= 200 ? 0.0 : 0.6;
    }
    season.acc.nodeEndStart = 200;
  }
  void run() {
    // The emergence date is set from emergenceDoy before simulateVStages runs, because
    // simulateVStages reads it from the calendar.
    season.calendar.emergence = givenEmergence(in);
    simulateVStages(in, season);
  }
  // Gives the nodes added on a day as the rise of the cumulative V stage from the day before, so
  // day must be at least 1.
  double nodesOf(int day) const { return season.vStageSeries[day] - season.vStageSeries[day - 1]; }
};

TEST(VStageSimulation, StartsAtOneOnTheUnifoliateDay) {
  VStages v;
  v.in.NodeRmax = 0.5f;
  v.season.fTNodeSeries[126] = 0.5;
  v.season.fTNodeSeries[127] = 0.75;
  v.run();
  for (int day = 0; day <= 125; ++day) EXPECT_EQ(v.season.vStageSeries[day], 0.0) << day;
  EXPECT_EQ(v.season.vStageSeries[126], 1.0);
  // the unifoliate day's nodes still count on the day after
  EXPECT_EQ(v.season.vStageSeries[127], 1 + 0.5 * (0.5 + 0.75));
}

TEST(VStageSimulation, TheUnifoliateDayShowsOneEvenWithoutNodes) {
  VStages v;
  v.season.fTNodeSeries[126] = 0;
  v.season.fTNodeSeries[127] = 0;
  v.run();
  EXPECT_EQ(v.season.vStageSeries[126], 1.0);
  EXPECT_EQ(v.season.vStageSeries[127], 0.0);
  EXPECT_EQ(v.season.vStageSeries[128], 2.0);
}

TEST(VStageSimulation, WithoutAUnifoliateDayNodesAppearFromEmergence) {
  VStages v;
  v.season.calendar.unifoliate.doy = 0;
  v.run();
  EXPECT_EQ(v.season.vStageSeries[119], 0.0);
  EXPECT_EQ(v.season.vStageSeries[120], 2.0);
  EXPECT_EQ(v.season.vStageSeries[121], 3.0);
}

// Each day's nodes are scaled by nodeEndScale × (nodeEndOffset − e^(nodeEndRate × k)), where k
// counts the days after nodeEndStart. For day 201, k = 1, giving 0.5 × (3 − 1.1052) = 0.9474. For
// day 207, k = 7, giving 0.5 × (3 − 2.0138) = 0.4931.
TEST(VStageSimulation, NodeAppearanceDeclinesAlongTheCurveFromNodeEndStart) {
  VStages v;
  v.run();
  EXPECT_EQ(v.nodesOf(200), 1.0);
  const struct {
    int day;
    double fraction;
  } cases[] = {{201, 0.9474}, {202, 0.8893}, {203, 0.8251}, {207, 0.4931}};
  for (const auto& c : cases) EXPECT_NEAR(v.nodesOf(c.day), c.fraction, 5e-5) << c.day;
}

TEST(VStageSimulation, TheDeclineFractionIsHeldBetweenZeroAndOne) {
  // Above 1, the fraction is held at 1, so full rate continues.
  VStages above;  // 2 * (2 - e^0.01) is about 1.98
  above.in.nodeEndScale = 2, above.in.nodeEndOffset = 2, above.in.nodeEndRate = 0.01;
  above.run();
  EXPECT_EQ(above.nodesOf(201), 1.0);
  EXPECT_EQ(above.nodesOf(210), 1.0);

  // Below 0, the fraction is held at 0, so the V stage stays at its day-200 value through day 365.
  VStages below;  // 0.5 * (0.5 - e^0.1) is negative
  below.in.nodeEndOffset = 0.5;
  below.run();
  EXPECT_EQ(below.nodesOf(201), 0.0);
  EXPECT_EQ(below.season.vStageSeries[365], below.season.vStageSeries[200]);
}

TEST(VStageSimulation, NodesStopOnceTheCurveReachesZero) {
  // Day 210 is k = 10, which gives 0.5 × (3 − 2.718) ≈ 0.14, still positive. From day 211 on, no
  // nodes are added.
  VStages v;  // 0.5 * (3 - e^(0.1 k)) reaches 0 at k = 11
  v.run();
  EXPECT_GT(v.nodesOf(210), 0.0);
  EXPECT_EQ(v.season.vStageSeries[365], v.season.vStageSeries[211]);
}

TEST(VStageSimulation, NoDeclineForOtherStemTypesOrAnUnreachableThreshold) {
  struct Case {
    int stemType;
    float nodeEndProgress;
  } cases[] = {{0, 0.5f}, {3, 0.5f}, {1, 1.0f}, {2, 1.5f}};
  for (const Case& c : cases) {
    VStages v;
    v.in.stemType = c.stemType;
    v.in.nodeEndProgress = c.nodeEndProgress;
    for (int i = 201; i <= 365; ++i) v.season.R5ProgressSeries[i] = 1.0;
    v.run();
    EXPECT_EQ(v.nodesOf(250), 1.0) << c.stemType << " " << c.nodeEndProgress;
    // This is 1 on day 126 plus one node for each day from 126 through 365, which is 240 days.
    EXPECT_EQ(v.season.vStageSeries[365], 1 + (365 - 126 + 1)) << c.stemType;
  }
}

TEST(VStageSimulation, StemType1DeclinesLikeStemType2) {
  VStages v;
  v.in.stemType = 1;
  v.run();
  // Stem type 1 gives the same k = 1 fraction as stem type 2: 0.5 × (3 − e^0.1).
  EXPECT_NEAR(v.nodesOf(201), 0.9474, 5e-5);
}

TEST(VStageSimulation, AnEmergenceOutsideTheSeasonWritesOnlyDaysOfTheSeason) {
  VStages late;
  // An emergence after day 365 leaves every day of the series at 0.
  late.in.emergenceDoy = 366;
  late.run();
  for (double v : late.season.vStageSeries) EXPECT_EQ(v, 0.0);

  VStages early;  // before day 1: every day of the season is simulated
  // An emergence before day 1 still leaves days before the unifoliate day at 0, and day 126 shows
  // 1.
  early.in.emergenceDoy = -5;
  early.run();
  EXPECT_EQ(early.season.vStageSeries[0], 0.0);
  EXPECT_EQ(early.season.vStageSeries[125], 0.0);
  EXPECT_EQ(early.season.vStageSeries[126], 1.0);
}

}  // namespace
}  // namespace tarven
