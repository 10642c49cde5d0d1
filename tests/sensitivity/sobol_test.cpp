// Saltelli's design and Jansen's estimators on the Ishigami function, whose
// indices are known in closed form, and outputs that are not known.

#include "sensitivity/sobol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarven {
namespace {

// Ishigami's function on [-pi, pi]^3 (a = 7, b = 0.1), at a point of the unit cube.
double ishigami(std::span<const double> u) {
  const double pi = std::numbers::pi;
  const double x1 = -pi + 2 * pi * u[0], x2 = -pi + 2 * pi * u[1], x3 = -pi + 2 * pi * u[2];
  return std::sin(x1) + 7 * std::sin(x2) * std::sin(x2) + 0.1 * std::pow(x3, 4) * std::sin(x1);
}

std::vector<double> evaluate(const SaltelliDesign& design) {
  std::vector<double> y(design.size());
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = ishigami(design.point(i));
  return y;
}

TEST(Sobol, JansenEstimatorsReproduceTheIshigamiIndicesWithinTheirIntervals) {
  const double a = 7, b = 0.1, pi4 = std::pow(std::numbers::pi, 4), pi8 = pi4 * pi4;
  const double v1 = 0.5 * (1 + b * pi4 / 5) * (1 + b * pi4 / 5);
  const double v2 = a * a / 8;
  const double v13 = b * b * pi8 * (1.0 / 18 - 1.0 / 50);
  const double v = v1 + v2 + v13;
  const double S1[] = {v1 / v, v2 / v, 0};
  const double ST[] = {(v1 + v13) / v, v2 / v, v13 / v};

  const SaltelliDesign design = saltelliDesign(2048, 3);
  const SobolEstimate estimate = jansenIndices(design, evaluate(design), 300, 7);
  EXPECT_EQ(estimate.rowsUsed, 2048);
  EXPECT_NEAR(estimate.variance, v, 0.05 * v);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const SobolIndices& s = estimate.indices[i];
    EXPECT_GT(s.S1conf, 0);
    EXPECT_LT(s.S1conf, 0.1);  // an interval that says something
    EXPECT_LE(std::fabs(s.S1 - S1[i]), s.S1conf) << s.S1 << " vs " << S1[i];
    EXPECT_LE(std::fabs(s.ST - ST[i]), s.STconf) << s.ST << " vs " << ST[i];
  }
  // the same seed gives the same intervals
  EXPECT_EQ(jansenIndices(design, evaluate(design), 300, 7).indices[0].S1conf,
            estimate.indices[0].S1conf);
}

TEST(Sobol, DesignPairsEachPointWithItsColumnFromTheOtherMatrix) {
  const int k = 4;
  const SaltelliDesign design = saltelliDesign(8, k);
  ASSERT_EQ(design.size(), 8u * (k + 2));
  for (int j = 0; j < 8; ++j) {
    const auto A = design.point(j * (k + 2)), B = design.point(j * (k + 2) + k + 1);
    for (int c = 0; c < k; ++c) {
      EXPECT_GE(A[c], 0.0);
      EXPECT_LT(A[c], 1.0);
    }
    EXPECT_FALSE(std::equal(A.begin(), A.end(), B.begin())) << "row " << j;
    for (int i = 0; i < k; ++i) {
      const auto AB = design.point(j * (k + 2) + 1 + i);
      for (int c = 0; c < k; ++c) EXPECT_EQ(AB[c], c == i ? B[c] : A[c]);
    }
  }
  // the third point of the sequence (the first two, all zeros and all
  // halves, are skipped): 0.75 and 0.25 in its first two coordinates
  EXPECT_EQ(design.point(0)[0], 0.75);
  EXPECT_EQ(design.point(0)[1], 0.25);
}

TEST(Sobol, OutputsNotKnownDropTheirRowsAndNeverEnterTheIndices) {
  const SaltelliDesign design = saltelliDesign(1024, 3);
  std::vector<double> y = evaluate(design);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // a stage not reached in one run of every fourth base row
  for (int j = 0; j < 1024; j += 4) y[j * 5 + 1 + j % 3] = nan;
  const SobolEstimate estimate = jansenIndices(design, y, 100, 1);
  EXPECT_EQ(estimate.rowsUsed, 768);
  for (const SobolIndices& s : estimate.indices) {
    EXPECT_TRUE(std::isfinite(s.S1) && std::isfinite(s.ST) && std::isfinite(s.S1conf));
  }
  // no output known, or one that does not vary: no index at all
  std::fill(y.begin(), y.end(), nan);
  EXPECT_TRUE(std::isnan(jansenIndices(design, y, 100, 1).indices[0].S1));
  std::fill(y.begin(), y.end(), 150.0);
  const SobolEstimate flat = jansenIndices(design, y, 100, 1);
  EXPECT_EQ(flat.rowsUsed, 1024);
  EXPECT_TRUE(std::isnan(flat.indices[2].ST));
}

}  // namespace
}  // namespace tarven
