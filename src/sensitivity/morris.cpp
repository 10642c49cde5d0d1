/*
 * Builds Morris trajectories, then turns one output per design point into elementary-effect
 * indices. morrisDesign fills the points one trajectory at a time and records, for each step,
 * which coordinate moved and by how much. morrisIndices reads outputs in that same point order. It
 * pairs each point with the next one in its trajectory and uses moved and step to file each
 * difference under its coordinate.
 */
#include "sensitivity/morris.h"

#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace tarven {

MorrisDesign morrisDesign(int trajectories, int k, int levels, std::uint64_t seed) {
  MorrisDesign design;
  design.trajectories = trajectories;
  design.k = k;
  design.levels = levels;
  design.delta = levels / (2.0 * (levels - 1));
  design.points.resize(design.size() * k);
  design.moved.resize(static_cast<std::size_t>(trajectories) * k);
  design.step.resize(design.moved.size());
  // All randomness comes from this one generator in a fixed draw order: the shuffle, then a base
  // and then a direction for each coordinate. A seed therefore gives the same design only while
  // that order is kept.
  std::mt19937_64 bits(seed);
  // base levels l / (p - 1) from which a step of delta stays in the cube
  const int baseLevels = levels / 2;
  std::vector<int> order(k);
  std::vector<double> x(k);
  for (int t = 0; t < trajectories; ++t) {
    for (int i = 0; i < k; ++i) order[i] = i;
    for (int i = k - 1; i > 0; --i)
      std::swap(order[i], order[bits() % static_cast<std::uint64_t>(i + 1)]);
    std::vector<double> direction(k);
    for (int i = 0; i < k; ++i) {
      // With 4 levels, delta is 2/3 and base is 0 or 1/3. A rising coordinate goes from base to
      // 2/3 or 1, and a falling one goes from 2/3 or 1 down to base, so every point stays on the
      // grid {0, 1/3, 2/3, 1}.
      const double base = static_cast<double>(bits() % baseLevels) / (levels - 1);
      direction[i] = (bits() & 1) ? design.delta : -design.delta;
      x[i] = direction[i] > 0 ? base : base + design.delta;
    }
    double* points = &design.points[static_cast<std::size_t>(t) * (k + 1) * k];
    for (int i = 0; i < k; ++i) points[i] = x[i];
    for (int s = 0; s < k; ++s) {
      const int i = order[s];
      x[i] += direction[i];
      design.moved[static_cast<std::size_t>(t) * k + s] = i;
      design.step[static_cast<std::size_t>(t) * k + s] = direction[i];
      for (int c = 0; c < k; ++c) points[(s + 1) * k + c] = x[c];
    }
  }
  return design;
}

std::vector<MorrisIndices> morrisIndices(const MorrisDesign& design,
                                         std::span<const double> outputs) {
  const int k = design.k;
  std::vector<std::vector<double>> effects(k);
  for (int t = 0; t < design.trajectories; ++t)
    for (int s = 0; s < k; ++s) {
      const std::size_t before = static_cast<std::size_t>(t) * (k + 1) + s;
      const double y0 = outputs[before], y1 = outputs[before + 1];
      if (std::isnan(y0) || std::isnan(y1)) continue;
      const std::size_t step = static_cast<std::size_t>(t) * k + s;
      // Dividing by the signed step gives the effect per whole unit range. For example, an output
      // that falls by 2 after a step of -2/3 gives an effect of +3.
      effects[design.moved[step]].push_back((y1 - y0) / design.step[step]);
    }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<MorrisIndices> indices(k);
  for (int i = 0; i < k; ++i) {
    const std::vector<double>& e = effects[i];
    MorrisIndices& index = indices[i];
    index.effects = static_cast<int>(e.size());
    if (e.empty()) {
      index = {nan, nan, nan, 0};
      continue;
    }
    for (double effect : e) {
      index.mu += effect;
      index.muStar += std::fabs(effect);
    }
    index.mu /= static_cast<double>(e.size());
    index.muStar /= static_cast<double>(e.size());
    double squares = 0;
    for (double effect : e) squares += (effect - index.mu) * (effect - index.mu);
    index.sigma = e.size() < 2 ? nan : std::sqrt(squares / static_cast<double>(e.size() - 1));
  }
  return indices;
}

}  // namespace tarven
