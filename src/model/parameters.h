#pragma once
// Parameter completion: the run input's factors given as -99 take their
// defaults, and the option in paramOption decides where the photoperiod
// thresholds and the maximum V0 to R0 rate come from. The run input is read,
// never changed: completion returns the parameters the passes use.

#include <string_view>
#include <vector>

#include "io/run_input.h"

namespace tarven {

constexpr double notGiven = -99.0;  // sentinel of a value left to its default
constexpr double s3Option = -88.0;  // paramOption of the S3 option

// The parameters of a run as the passes use them. The first group are run
// input fields as completion leaves them (the run input's value when it is
// given); the rest are derived. The initial values are the start values of
// every run.
struct ModelParameters {
  double UnifFactor = 0;  // multiplier on UnifRmax
  double R1Factor = 0;    // multiplier on R1Rmax
  double R5Factor = 0;    // multiplier on R5Rmax
  double R7Factor = 0;    // multiplier on R7Rmax
  double R1Rmax = 0;      // maximum R0 to R1 rate, per day
  double R5Rmax = 0;      // maximum R1 to R5 rate, per day
  double R7Rmax = 0;      // maximum R1 to R7 rate, per day
  float R35Fraction = 0;  // R1-R5 progress that marks R3.5, single precision

  int maturityClass = 0;   // maturity group truncated toward zero; selects the table row
  float V0Fraction = 0;    // emergence-unifoliate progress that marks V0
  double R0Rmax = 0.25;    // maximum V0 to R0 rate, per day
  double tablePoptR0 = 0;  // hours, default and table options
  double tablePcrR0 = 0;
  double tablePoptR57 = 0;  // hours, shared by R1 to R5 and R1 to R7
  double tablePcrR57 = 0;
  double PcrR0 = 0;  // hours, S3 option
  double PoptR0 = 0;
  double PcrR5 = 0;
  double PoptR5 = 0;
  double PcrR7 = 0;
  double PoptR7 = 0;
};

// One completed parameter with its name, for tools that list them.
struct ParameterField {
  const char* name;
  double value;
};
std::vector<ParameterField> parameterFields(const ModelParameters& p);

// The console lines that completion under the S3 option writes, in order.
using ParameterMessages = std::vector<std::string_view>;

// An optimum and a critical photoperiod, hours.
struct PhotoperiodPair {
  double Popt;
  double Pcr;
};

// Completes the run input's parameters. Under the S3 option, the choices it
// makes are added to `messages`, one console line each.
ModelParameters completeParameters(const RunInput& input, ParameterMessages& messages);

// The photoperiod pair each photoperiod-sensitive phase uses: the S3 pair
// when paramOption is -88, the table pair otherwise.
PhotoperiodPair photoperiodR0(const RunInput& input, const ModelParameters& p);
PhotoperiodPair photoperiodR5(const RunInput& input, const ModelParameters& p);
PhotoperiodPair photoperiodR7(const RunInput& input, const ModelParameters& p);

}  // namespace tarven
