#pragma once
// Morris's elementary effects: r trajectories of k + 1 points on a grid of
// p levels in the unit cube, each point one step of Delta = p / (2 (p - 1))
// from the one before in one coordinate, every coordinate once per
// trajectory, in a random order and direction. mu_star is the mean of the
// absolute effects of a coordinate, sigma their standard deviation.

#include <cstdint>
#include <span>
#include <vector>

namespace tarven {

struct MorrisDesign {
  int trajectories = 0;
  int k = 0;
  int levels = 4;
  double delta = 0;
  std::vector<double> points;  // trajectories * (k + 1) points of k coordinates
  std::vector<int> moved;      // per step (trajectories * k): the coordinate it moves
  std::vector<double> step;    // per step: +delta or -delta
  std::span<const double> point(std::size_t index) const {
    return std::span<const double>(points).subspan(index * k, k);
  }
  std::size_t size() const { return static_cast<std::size_t>(trajectories) * (k + 1); }
};

// `levels` must be even and at least 2.
MorrisDesign morrisDesign(int trajectories, int k, int levels, std::uint64_t seed);

struct MorrisIndices {
  double mu = 0;      // mean effect
  double muStar = 0;  // mean absolute effect
  double sigma = 0;   // standard deviation of the effects (NaN with fewer than two)
  int effects = 0;    // effects whose two outputs are known
};

// The indices of one output, given for every point of the design in its
// order; an effect with a NaN output at either end is left out. Effects are
// in output units per whole range of the coordinate.
std::vector<MorrisIndices> morrisIndices(const MorrisDesign& design,
                                         std::span<const double> outputs);

}  // namespace tarven
