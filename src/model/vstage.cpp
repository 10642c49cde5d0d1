// V-stage simulation: main-stem nodes appear at the temperature-limited
// maximum rate from the unifoliate day on, and for stem types 1 and 2 decline
// along an exponential curve once R1-R5 progress has passed nodeEndProgress.

#include <cmath>

#include "model/phenology.h"

namespace tarven {

void simulateVStages(const RunInput& in, Season& season) {
  NodeState& n = season.nodes;
  const StageCalendar& cal = season.calendar;
  const float nodeEndStart = season.acc.nodeEndStart;
  // i is a record number that the loop takes as the day of year
  for (int i = 1; i <= seasonRecords; ++i) {
    if (i < cal.emergence.doy) continue;
    if (i >= cal.unifoliate.doy) n.nodeFraction = 1;
    if ((in.stemType == 1 || in.stemType == 2) && season.R5ProgressSeries[i] > in.nodeEndProgress) {
      // the node-end curve: the fraction falls exponentially from nodeEndStart on
      n.nodeFraction = static_cast<float>(
          in.nodeEndScale * (in.nodeEndOffset - std::exp(in.nodeEndRate * (i - nodeEndStart))));
      if (n.nodeFraction >= 1) n.nodeFraction = 1;
      if (n.nodeFraction <= 0) n.nodeFraction = 0;
    }
    const double increment = in.NodeRmax * season.fTNodeSeries[i] * n.nodeFraction;  // nodes
    n.nodeSum = n.nodeSum + increment;
    n.vStage = n.nodeSum > 0 ? n.nodeSum + 1 : 0;
    season.vStageSeries[i] = i == cal.unifoliate.doy ? 1.0 : n.vStage;
  }
}

}  // namespace tarven
