// Morris trajectories and elementary effects.

#include "sensitivity/morris.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarven {
namespace {

TEST(Morris, TrajectoriesStepOneCoordinateAtATimeOnTheGrid) {
  const int k = 5;
  // There are 30 trajectories of k + 1 points each, and 4 levels give the asserted step of 2/3.
  // The last line of this test shows that the same arguments give the same points.
  const MorrisDesign design = morrisDesign(30, k, 4, 11);
  ASSERT_EQ(design.size(), 30u * (k + 1));
  EXPECT_DOUBLE_EQ(design.delta, 2.0 / 3);
  for (int t = 0; t < 30; ++t) {
    std::vector<int> moves(k, 0);
    for (int s = 0; s < k; ++s) {
      // Points are indexed t·(k+1)+s, while moved and step are indexed t·k+s, one entry per step.
      const auto before = design.point(t * (k + 1) + s), after = design.point(t * (k + 1) + s + 1);
      const int moved = design.moved[t * k + s];
      ++moves[moved];
      for (int c = 0; c < k; ++c) {
        EXPECT_GE(after[c], -1e-12);
        EXPECT_LE(after[c], 1 + 1e-12);
        // With 4 levels the grid spacing is 1/3, so three times a coordinate must be a whole
        // number.
        const double level = after[c] * 3;  // on the grid 0, 1/3, 2/3, 1
        EXPECT_NEAR(level, std::round(level), 1e-12);
        if (c == moved)
          EXPECT_NEAR(after[c] - before[c], design.step[t * k + s], 1e-12);
        else
          EXPECT_EQ(after[c], before[c]);
      }
    }
    // Every coordinate moves exactly once in each trajectory.
    EXPECT_EQ(moves, std::vector<int>(k, 1)) << "trajectory " << t;
  }
  EXPECT_EQ(morrisDesign(30, k, 4, 11).points, design.points);
}

TEST(Morris, EffectsOfALinearFunctionAreItsSlopes) {
  const MorrisDesign design = morrisDesign(12, 3, 4, 3);
  std::vector<double> y(design.size());
  for (std::size_t i = 0; i < y.size(); ++i) {
    const auto x = design.point(i);
    y[i] = 3 * x[0] - 2 * x[1] + 0 * x[2] + 10;
  }
  // For a linear function each elementary effect equals its coefficient, so mu is the slope,
  // muStar is its absolute value and sigma is 0; 12 trajectories give 12 effects per input.
  const auto indices = morrisIndices(design, y);
  EXPECT_NEAR(indices[0].mu, 3, 1e-9);
  EXPECT_NEAR(indices[0].muStar, 3, 1e-9);
  EXPECT_NEAR(indices[1].mu, -2, 1e-9);
  EXPECT_NEAR(indices[1].muStar, 2, 1e-9);
  EXPECT_NEAR(indices[1].sigma, 0, 1e-9);
  EXPECT_EQ(indices[2].muStar, 0);
  EXPECT_EQ(indices[2].effects, 12);

  // an output not known at a point leaves out the two effects that touch it
  y[1] = std::numeric_limits<double>::quiet_NaN();
  const auto fewer = morrisIndices(design, y);
  int effects = 0;
  for (const MorrisIndices& index : fewer) effects += index.effects;
  // Point 1 ends step 0 and starts step 1 of trajectory 0, so 36 − 2 = 34 effects remain.
  EXPECT_EQ(effects, 12 * 3 - 2);
  EXPECT_NEAR(fewer[0].muStar, 3, 1e-9);
}

}  // namespace
}  // namespace tarven
