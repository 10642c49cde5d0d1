#pragma once
// Parameter completion: factors given as -99 take their defaults, and the
// option in paramOption decides where the photoperiod thresholds and the
// maximum V0 to R0 rate come from.

#include <ostream>

#include "io/run_input.h"

namespace tarven {

constexpr double notGiven = -99.0;   // sentinel of a value left to its default
constexpr double s3Option = -88.0;   // paramOption of the S3 option

// The fields that completion derives beside the completed RunInput. Their
// initial values are the start values of every run.
struct ModelParameters {
  int maturityClass = 0;      // maturity group truncated toward zero; selects the table row
  float V0Fraction = 0;       // emergence-unifoliate progress that marks V0
  double R0Rmax = 0.25;       // maximum V0 to R0 rate, per day
  double tablePoptR0 = 0;     // hours, default and table options
  double tablePcrR0 = 0;
  double tablePoptR57 = 0;    // hours, shared by R1 to R5 and R1 to R7
  double tablePcrR57 = 0;
  double PcrR0 = 0;           // hours, S3 option
  double PoptR0 = 0;
  double PcrR5 = 0;
  double PoptR5 = 0;
  double PcrR7 = 0;
  double PoptR7 = 0;
};

// An optimum and a critical photoperiod, hours.
struct PhotoperiodPair {
  double Popt;
  double Pcr;
};

// Completes `input` in place (the four factors, R35Fraction and, under the
// default option, R1Rmax, R5Rmax, R7Rmax) and returns the derived fields.
// Under the S3 option it prints its choices on `console`.
ModelParameters completeParameters(RunInput& input, std::ostream& console);

// The photoperiod pair each photoperiod-sensitive phase uses: the S3 pair
// when paramOption is -88, the table pair otherwise.
PhotoperiodPair photoperiodR0(const RunInput& input, const ModelParameters& p);
PhotoperiodPair photoperiodR5(const RunInput& input, const ModelParameters& p);
PhotoperiodPair photoperiodR7(const RunInput& input, const ModelParameters& p);

}  // namespace tarven
