#pragma once
// The tables an analyst gives the calibration and the sensitivity analysis:
// observed stage dates (run_input,stage,date) and the ranges of the run
// input fields to vary (name,lower,upper[,initial]). Every fault is an
// InputError at its file, line and column.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/calendar.h"

namespace tarven {

// Days since 1970-01-01 (negative before) of a valid date of a year from 1
// to 9999, for differences of dates.
long long daysSinceEpoch(const CalendarDate& date);
// Whether a date is valid (isValidDate) and its year from 1 to 9999.
bool isCountableDate(const CalendarDate& date);

// The index in stageFields of a stage name (planting, radicle, emergence,
// v0, unifoliate, r0, r1, r35, r5, r7), in any case of letters.
std::optional<int> stageIndex(std::string_view name);
// The stage names, joined by ", ", for messages.
std::string stageNameList();
// A stage as figures label it: Planting, Emergence, V0, R1, R3.5, ...
std::string stageLabel(int stage);

// One observed stage date.
struct Observation {
  std::string runInput;  // the run input file of the site-year, as written
  int stage = 0;         // index in stageFields
  CalendarDate date;
  int line = 0;        // where it stands in its file
  int dateColumn = 1;  // column of the date
};

struct ObservationTable {
  std::string fileName;
  std::vector<Observation> rows;
};

// Reads the observations: columns run_input, stage and date, in any order.
ObservationTable parseObservations(const std::string& fileName, std::string_view text);

// The range of one run input field to vary.
struct ParameterRange {
  std::string name;  // as runInputFields names it
  int field = 0;     // index in runInputFields
  double lower = 0;
  double upper = 0;
  std::optional<double> initial;  // where the calibration starts, when given
  int line = 0;
};

// Reads the ranges: columns name, lower and upper, and optionally initial
// (which may be left empty in a row). A name must be a numeric field of the
// run input, listed once; the bounds finite numbers with lower below upper,
// within what the field can hold; an initial value within the bounds.
std::vector<ParameterRange> parseParameterRanges(const std::string& fileName,
                                                 std::string_view text);

}  // namespace tarven
