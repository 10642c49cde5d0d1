#pragma once
// Variance-based sensitivity indices: Saltelli's design of N x (k + 2) points
// in the unit cube, from a quasi-random Sobol sequence of 2k dimensions
// (Boost's generator), and Jansen's estimators of the first-order and total
// indices, with confidence intervals from a bootstrap of the N base rows.

#include <cstdint>
#include <span>
#include <vector>

namespace tarven {

// The points of the design, each of k coordinates in [0, 1), in blocks of
// k + 2 per base row j: A_j, then AB_j^1 to AB_j^k (A_j with coordinate i
// taken from B_j), then B_j. A_j and B_j are the first and last k
// coordinates of point j + 2 of the Sobol sequence: its first two points
// (all zeros, all halves) are skipped, since their A and B would be one
// point.
struct SaltelliDesign {
  int n = 0;                   // base rows
  int k = 0;                   // coordinates
  std::vector<double> points;  // n * (k + 2) points of k coordinates, row after row
  std::span<const double> point(std::size_t index) const {
    return std::span<const double>(points).subspan(index * k, k);
  }
  std::size_t size() const { return static_cast<std::size_t>(n) * (k + 2); }
};
SaltelliDesign saltelliDesign(int n, int k);

struct SobolIndices {
  double S1 = 0, S1conf = 0;  // first-order index and the half width of its interval
  double ST = 0, STconf = 0;  // total index and the half width of its interval
};

struct SobolEstimate {
  std::vector<SobolIndices> indices;  // one per coordinate
  int rowsUsed = 0;                   // base rows whose k + 2 outputs are all known
  double variance = 0;                // of the outputs of A and B over the rows used
};

// The indices of one output, given for every point of the design in its
// order; a NaN output (not known) drops its base row. The intervals hold
// `confidence` of `resamples` bootstrap estimates as a normal interval
// (z times their standard deviation), from a generator seeded with `seed`.
// With fewer than two rows, or no variance, every index is NaN.
SobolEstimate jansenIndices(const SaltelliDesign& design, std::span<const double> outputs,
                            int resamples = 1000, std::uint64_t seed = 1, double confidence = 0.95);

}  // namespace tarven
