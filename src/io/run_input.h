#pragma once
// The run input file: 143 white-space-separated tokens, 77 label words that
// are skipped by count and 66 values, and the RunInput record they fill.

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "io/diagnostic.h"
#include "io/file_system.h"
#include "io/tokens.h"

namespace tarven {

// Every value of one run input file, in file order. -99 marks a value that is
// not given (its default applies); -88 in paramOption selects the S3 option.
struct RunInput {
  std::string weatherFile;   // path of the weather file
  int plantingDoy = 0;       // day of year; -99 = not given
  int plantingMonth = 0;     // -99 = not given
  int plantingDay = 0;       // day of month; -99 = not given
  double plantingDepth = 0;  // cm
  int emergenceDoy = 0;      // used when no planting date is given
  int emergenceMonth = 0;
  int emergenceDay = 0;
  int outputSwitch = 0;    // 1 = write the output file
  std::string outputFile;  // path of the output file
  std::string cultivarName;
  float maturityGroup = 0;    // single precision
  int stemType = 0;           // stem termination type, 1 or 2
  double UnifFactor = 0;      // multiplier on UnifRmax; -99 = default
  double R1Factor = 0;        // multiplier on R1Rmax; -99 = default
  double R5Factor = 0;        // multiplier on R5Rmax; -99 = default
  double R7Factor = 0;        // multiplier on R7Rmax; -99 = default
  float nodeEndProgress = 0;  // R1-R5 progress beyond which node appearance declines
  double R0RmaxBase = 0;      // per day
  double R0RmaxFactor = 0;    // -99 selects the S3 generalization of R0Rmax
  double PcrBase = 0;         // hours, S3 calibration mode
  double PoptBase = 0;        // hours, S3 calibration mode
  double PcrR5Factor = 0;     // -99 selects the S3 generalization of PcrR5, PoptR5
  double PoptR5Factor = 0;
  double PcrR7Factor = 0;  // -99 selects the S3 generalization of PcrR7, PoptR7
  double PoptR7Factor = 0;
  float R5HeatFactor = 0;   // R1-R5 rate multiplier on hot days soon after R1
  float reservedFloat = 0;  // read, not used
  float R35Fraction = 0;    // R1-R5 progress that marks R3.5; -99 = default
  double TbaseGerm = 0;     // degC, base of germination thermal time
  double TTRadicle = 0;     // degC day, planting to radicle appearance
  double HCRate = 0;        // per degC day, hypocotyl elongation curve
  double HCShape = 0;       // exponent of the hypocotyl elongation curve
  double HCLengthMax = 0;   // cm
  double TminUnif = 0, ToptUnif = 0, TmaxUnif = 0;  // degC, emergence to unifoliate
  double TminNode = 0, ToptNode = 0, TmaxNode = 0;  // degC, node appearance
  double TminR1 = 0, ToptR1 = 0, TmaxR1 = 0;        // degC, R0 to R1
  double TminR5 = 0, ToptR5 = 0, TmaxR5 = 0;        // degC, R1 to R5
  double TminR7 = 0, ToptR7 = 0, TmaxR7 = 0;        // degC, R1 to R7
  int reservedInt = 0;                              // read, not used
  double reservedDouble = 0;                        // read, not used
  double paramOption = 0;    // -99 default, -88 S3, 0 or more maturity-group table
  double UnifRmax = 0;       // per day
  double R1Rmax = 0;         // per day
  double R5Rmax = 0;         // per day
  double R7Rmax = 0;         // per day
  int photoSwitchR0 = 0;     // read, not used
  int photoSwitchR5 = 0;     // 1 = R1-R5 responds to photoperiod, 0 = not
  int photoSwitchR7 = 0;     // 1 = R1-R7 responds to photoperiod, 0 = not
  double sunAngleR0 = 0;     // degrees, day length of V0 to R0
  double sunAngleR5 = 0;     // degrees, day length of R1 to R5
  double sunAngleR7 = 0;     // degrees, day length of R1 to R7
  float NodeRmax = 0;        // nodes per day
  double nodeEndScale = 0;   // multiplier of the node-end curve
  double nodeEndOffset = 0;  // offset of the node-end curve
  double nodeEndRate = 0;    // per day, exponent rate of the node-end curve
};

// One value of the file: the label words skipped before it, its name and where it goes.
struct RunInputField {
  int skippedBefore;
  const char* name;
  std::variant<std::string RunInput::*, int RunInput::*, float RunInput::*, double RunInput::*>
      member;
};

// The 66 values in file order; label words after the last value: none.
extern const RunInputField runInputFields[66];
constexpr int runInputTokenCount = 143;

// 1-based number of the token that holds value `field` (0 to 65) of runInputFields.
int runInputTokenNumber(int field);

// Where a value was read from: its token's first byte and the byte after the
// last one taken (text glued to a number is left for the next token).
struct TokenSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Where the reading of a run input file stopped, and why (cursor.stop).
struct RunInputReading {
  int fieldsRead = 0;  // values read before the stop (66 when complete)
  TokenCursor cursor;  // the token reader as it was left
  int stopToken = 0;   // 1-based number of the token that could not be read, 0 when complete
  std::array<TokenSpan, 66> spans{};  // where each of the first fieldsRead values stands
};

// Resets `input` to its start values, then reads the file's text into it.
// Reading stops silently at the first token that cannot be read; that field
// and every later one keep their reset values.
RunInputReading readRunInput(std::string_view text, RunInput& input);

// Where and why the reading of a run input file stopped before its last
// value, as one error at the token that could not be read (after the last
// token of a file cut short); nothing when every value was read. `fileName`
// is the name the file is reported under, `text` what was read.
std::optional<Diagnostic> readingStopDiagnostic(const std::string& fileName, std::string_view text,
                                                const RunInputReading& reading);

// A run input file as a run reads it: whether it could be opened, the values
// read (the start values where the file could not be opened), the error that
// says where the reading stopped when it stopped before the last value, and
// whether the file was read only up to the read limit.
struct LoadedRunInput {
  bool opened = false;
  RunInput input;
  std::optional<Diagnostic> readingStop;  // only for a file that was opened
  // The read limit, when the file is longer than it and only that much was read.
  std::optional<std::size_t> cutAtLimit;
};
LoadedRunInput loadRunInput(FileSystem& files, const std::string& path);

// Writes a run input file in the layout of the files under examples/: the
// label words of each line, then its values, so that reading the text back
// gives every field exactly (reals in their shortest exact form, whole reals
// with ".0" except the -99 and -88 sentinels and paramOption). Throws
// std::invalid_argument naming the field when a value cannot be read back
// as it is: a word that is empty or holds white space, a real that is not
// finite.
void writeRunInput(std::ostream& out, const RunInput& input);
std::string formatRunInput(const RunInput& input);

}  // namespace tarven
