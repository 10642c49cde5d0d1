/*
 * Builds Saltelli's sample of the unit cube and estimates first-order and total Sobol indices from
 * model outputs over it. saltelliDesign draws two k-coordinate points, A and B, per base row from
 * one 2k-dimensional Sobol sequence. It lays them out as A, the k mixes AB, then B, in blocks of k
 * + 2. The caller runs the model on every point in that order and hands the outputs to
 * jansenIndices. jansenIndices keeps the base rows whose k + 2 outputs are all known, estimates on
 * them through estimate, then bootstraps those rows to give each index a normal half width.
 */
#include "sensitivity/sobol.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/random/sobol.hpp>
#include <cmath>
#include <limits>
#include <random>

namespace tarven {

SaltelliDesign saltelliDesign(int n, int k) {
  SaltelliDesign design;
  design.n = n;
  design.k = k;
  // size() counts points, so the buffer holds n * (k + 2) * k doubles; for n = 2 and k = 3 that is
  // 10 points, or 30 values.
  design.points.resize(design.size() * k);
  boost::random::sobol sequence(static_cast<std::size_t>(2 * k));
  // the engine's draws span the whole 64-bit range; a coordinate is the draw
  // over 2^64
  const auto coordinate = [&] { return std::ldexp(static_cast<double>(sequence()), -64); };
  // the engine starts after the all-zero point; the next, all halves, would
  // make A and B one point
  sequence.discard(static_cast<boost::uintmax_t>(2 * k));
  std::vector<double> a(k), b(k);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < k; ++i) a[i] = coordinate();
    for (int i = 0; i < k; ++i) b[i] = coordinate();
    // Block j starts after j blocks of k + 2 points of k coordinates each; with k = 3, block 1
    // starts at index 15.
    double* block = &design.points[static_cast<std::size_t>(j) * (k + 2) * k];
    for (int i = 0; i < k; ++i) {
      block[i] = a[i];                // A_j
      block[(k + 1) * k + i] = b[i];  // B_j
      // Point m + 1 of the block takes coordinate m from B and every other coordinate from A, so
      // AB^1 differs from A only in its first coordinate.
      for (int m = 0; m < k; ++m)     // AB_j^(m+1)
        block[(m + 1) * k + i] = i == m ? b[i] : a[i];
    }
  }
  return design;
}

namespace {

// Jansen's estimators over the base rows `rows` (indices into the design).
void estimate(const SaltelliDesign& design, std::span<const double> outputs,
              const std::vector<int>& rows, std::vector<SobolIndices>& indices, double& variance) {
  const int k = design.k;
  const auto f = [&](int row, int column) {  // column 0: A, 1..k: AB^i, k+1: B
    return outputs[static_cast<std::size_t>(row) * (k + 2) + column];
  };
  // n counts the rows passed, duplicates included, so a bootstrap sample weights a row by how
  // often it was drawn.
  const double n = static_cast<double>(rows.size());
  double mean = 0;
  // Mean and variance pool the A and B outputs, 2n values in all, and divide by 2n, not 2n - 1.
  for (int row : rows) mean += f(row, 0) + f(row, k + 1);
  mean /= 2 * n;
  variance = 0;
  for (int row : rows) {
    const double a = f(row, 0) - mean, b = f(row, k + 1) - mean;
    variance += a * a + b * b;
  }
  variance /= 2 * n;
  for (int i = 0; i < k; ++i) {
    double first = 0, total = 0;
    for (int row : rows) {
      const double ab = f(row, i + 1);
      // B and AB^i share only coordinate i, so half their mean square difference is the variance
      // minus the part due to i alone. A and AB^i differ only in coordinate i, so half theirs is
      // the total effect of i.
      first += (f(row, k + 1) - ab) * (f(row, k + 1) - ab);
      total += (f(row, 0) - ab) * (f(row, 0) - ab);
    }
    // With a variance of 4 and first / (2n) of 3, S1 is (4 - 3) / 4 = 0.25.
    indices[i].S1 = (variance - first / (2 * n)) / variance;
    indices[i].ST = total / (2 * n) / variance;
  }
}

}  // namespace

SobolEstimate jansenIndices(const SaltelliDesign& design, std::span<const double> outputs,
                            int resamples, std::uint64_t seed, double confidence) {
  const int k = design.k;
  SobolEstimate result;
  result.indices.resize(k);
  // One NaN among a row's k + 2 outputs drops the whole row, since every estimator pairs A or B
  // with AB^i of the same row.
  std::vector<int> rows;
  for (int j = 0; j < design.n; ++j) {
    bool known = true;
    for (int c = 0; c < k + 2; ++c)
      known = known && !std::isnan(outputs[static_cast<std::size_t>(j) * (k + 2) + c]);
    if (known) rows.push_back(j);
  }
  result.rowsUsed = static_cast<int>(rows.size());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (rows.size() >= 2) estimate(design, outputs, rows, result.indices, result.variance);
  // The negated test also catches a NaN variance. With too few rows, variance stays at its default
  // of 0.
  if (rows.size() < 2 || !(result.variance > 0)) {
    for (SobolIndices& index : result.indices) index = {nan, nan, nan, nan};
    return result;
  }
  // bootstrap: the estimates over resampled rows, and their spread
  std::mt19937_64 bits(seed);
  std::vector<std::vector<double>> firstOrder(k), total(k);
  std::vector<int> sample(rows.size());
  std::vector<SobolIndices> resampled(k);
  for (int r = 0; r < resamples; ++r) {
    for (int& row : sample) row = rows[bits() % rows.size()];
    double variance = 0;
    estimate(design, outputs, sample, resampled, variance);
    // A resample whose A and B outputs are all equal has no variance and is skipped, so an index
    // can have fewer than `resamples` estimates.
    if (!(variance > 0)) continue;
    for (int i = 0; i < k; ++i) {
      firstOrder[i].push_back(resampled[i].S1);
      total[i].push_back(resampled[i].ST);
    }
  }
  // z is the two-sided normal quantile: a confidence of 0.95 asks for the 0.975 quantile, about
  // 1.96.
  const double z = boost::math::quantile(boost::math::normal(), 0.5 + confidence / 2);
  const auto halfWidth = [&](const std::vector<double>& estimates) {
    // With fewer than two kept resamples, for example when resamples is 0, the sample standard
    // deviation is undefined and the half width is NaN.
    if (estimates.size() < 2) return nan;
    double mean = 0, squares = 0;
    for (double e : estimates) mean += e;
    mean /= static_cast<double>(estimates.size());
    for (double e : estimates) squares += (e - mean) * (e - mean);
    return z * std::sqrt(squares / static_cast<double>(estimates.size() - 1));
  };
  for (int i = 0; i < k; ++i) {
    result.indices[i].S1conf = halfWidth(firstOrder[i]);
    result.indices[i].STconf = halfWidth(total[i]);
  }
  return result;
}

}  // namespace tarven
