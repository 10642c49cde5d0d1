// The status of each stage of a finished run: whether its date is the stage's
// own, the last record the weather gave, no date at all, or a date counted
// from the wrong start.

#include "model/phenology.h"

namespace tarven {

std::string_view stageStatusText(StageStatus status) {
  switch (status) {
    case StageStatus::reached:
      return "reached";
    case StageStatus::notReached:
      return "not_reached";
    case StageStatus::notDated:
      return "not_dated";
    case StageStatus::beforeStart:
      return "before_start";
  }
  return "reached";  // not reached: every status is named above
}

namespace {

// A stage is dated when a weather record gave it its year.
bool dated(const StageDate& stage) { return stage.year != 0; }

// Whether `a` comes before `b`: by year where they differ, else by day of year.
bool before(const StageDate& a, const StageDate& b) {
  return a.year != b.year ? a.year < b.year : a.doy < b.doy;
}

// The index of a stage in stageFields.
constexpr int stageIndex(std::string_view name) {
  for (std::size_t i = 0; i < stageFields.size(); ++i)
    if (name == stageFields[i].name) return static_cast<int>(i);
  return -1;
}
constexpr int planting = stageIndex("planting"), radicle = stageIndex("radicle"),
              emergence = stageIndex("emergence"), v0 = stageIndex("v0"), r0 = stageIndex("r0"),
              r1 = stageIndex("r1");

}  // namespace

int phaseStart(const RunInput& in, int stage) {
  // the hypocotyl pass dates emergence when a planting date is given; the
  // emergence lookup alone has no phase
  if (stage == emergence) return dateGiven(givenPlanting(in)) ? radicle : -1;
  constexpr int starts[stageFields.size()] = {-1, planting, radicle, emergence, emergence,
                                              v0, r0,       r1,      r1,        r1};
  return stage >= 0 && stage < static_cast<int>(stageFields.size()) ? starts[stage] : -1;
}

StageStatuses stageStatuses(const RunInput& in, const SimulatedRun& run) {
  const Accumulators& acc = run.season.acc;
  const ModelParameters& p = run.parameters;
  const StageCalendar& cal = run.season.calendar;
  // Whether each phase's comparison still held on the last record it
  // counted, with the accumulators as that record left them: then that
  // record dated the stage. The lookups have no phase.
  const bool stillHolding[stageFields.size()] = {
      false,                                                                     // planting
      acc.radicleTT <= in.TTRadicle,                                             // radicle
      phaseStart(in, emergence) >= 0 && in.plantingDepth + 0.6 >= acc.HCLength,  // emergence
      acc.unifProgress <= p.V0Fraction,                                          // V0
      acc.unifProgress <= 1,                                                     // unifoliate
      acc.R0Progress < 1,                                                        // R0
      acc.R1Progress < 1,                                                        // R1
      acc.R5Progress <= p.R35Fraction,                                           // R3.5
      acc.R5Progress < 1,                                                        // R5
      acc.R7Progress < 1,                                                        // R7
  };
  StageStatuses statuses{};
  // in season order, so that a start stage's status is known before the
  // stages counted from it
  for (int i = 0; i < static_cast<int>(stageFields.size()); ++i) {
    const StageDate& stage = cal.*stageFields[i].date;
    if (!dated(stage)) {
      statuses[i] = StageStatus::notDated;
      continue;
    }
    if (stillHolding[i]) {
      statuses[i] = StageStatus::notReached;
      continue;
    }
    bool beforeStart = false;
    if (const int from = phaseStart(in, i); from >= 0) {
      const StageDate& start = cal.*stageFields[from].date;
      // a phase whose start stage has no date counts from the first record
      beforeStart =
          !dated(start) || before(stage, start) || statuses[from] == StageStatus::beforeStart;
    }
    // every stage after planting follows it, every stage after emergence follows that
    if (i > planting && dated(cal.planting) && before(stage, cal.planting)) beforeStart = true;
    if (i > emergence && dated(cal.emergence) && before(stage, cal.emergence)) beforeStart = true;
    statuses[i] = beforeStart ? StageStatus::beforeStart : StageStatus::reached;
  }
  return statuses;
}

}  // namespace tarven
