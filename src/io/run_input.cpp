/*
 * Reads a run input file into a RunInput, explains where a reading stopped, and writes a RunInput
 * back out as text. readRunInput walks runInputFields in order: it skips each field's label words,
 * then dispatches on the member pointer's type to a token reader, and records the value's span.
 * The first failure ends the walk, and readingStopDiagnostic turns that stop into one error.
 * formatRunInput walks runInputLayout and fills each '@' with the next field's text. The layout's
 * label words and '@' order must therefore match the table's skippedBefore counts and order, or
 * written files will not read back.
 */
#include "io/run_input.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "io/fields.h"

namespace tarven {

using R = RunInput;

// The skippedBefore counts sum to 77 label words, which with the 66 values make
// runInputTokenCount's 143 tokens. For example, weatherFile skips 2 words and so is token 3, and
// plantingDoy skips 5 more and is token 9.
const RunInputField runInputFields[66] = {
    {2, "weatherFile", &R::weatherFile},
    {5, "plantingDoy", &R::plantingDoy},
    {0, "plantingMonth", &R::plantingMonth},
    {0, "plantingDay", &R::plantingDay},
    {0, "plantingDepth", &R::plantingDepth},
    {4, "emergenceDoy", &R::emergenceDoy},
    {0, "emergenceMonth", &R::emergenceMonth},
    {0, "emergenceDay", &R::emergenceDay},
    {3, "outputSwitch", &R::outputSwitch},
    {0, "outputFile", &R::outputFile},
    {4, "cultivarName", &R::cultivarName},
    {0, "maturityGroup", &R::maturityGroup},
    {0, "stemType", &R::stemType},
    {5, "UnifFactor", &R::UnifFactor},
    {0, "R1Factor", &R::R1Factor},
    {0, "R5Factor", &R::R5Factor},
    {0, "R7Factor", &R::R7Factor},
    {1, "nodeEndProgress", &R::nodeEndProgress},
    {1, "R0RmaxBase", &R::R0RmaxBase},
    {1, "R0RmaxFactor", &R::R0RmaxFactor},
    {1, "PcrBase", &R::PcrBase},
    {1, "PoptBase", &R::PoptBase},
    {1, "PcrR5Factor", &R::PcrR5Factor},
    {1, "PoptR5Factor", &R::PoptR5Factor},
    {1, "PcrR7Factor", &R::PcrR7Factor},
    {1, "PoptR7Factor", &R::PoptR7Factor},
    {1, "R5HeatFactor", &R::R5HeatFactor},
    {1, "reservedFloat", &R::reservedFloat},
    {1, "R35Fraction", &R::R35Fraction},
    {7, "TbaseGerm", &R::TbaseGerm},
    {0, "TTRadicle", &R::TTRadicle},
    {0, "HCRate", &R::HCRate},
    {0, "HCShape", &R::HCShape},
    {0, "HCLengthMax", &R::HCLengthMax},
    {6, "TminUnif", &R::TminUnif},
    {0, "ToptUnif", &R::ToptUnif},
    {0, "TmaxUnif", &R::TmaxUnif},
    {1, "TminNode", &R::TminNode},
    {0, "ToptNode", &R::ToptNode},
    {0, "TmaxNode", &R::TmaxNode},
    {1, "TminR1", &R::TminR1},
    {0, "ToptR1", &R::ToptR1},
    {0, "TmaxR1", &R::TmaxR1},
    {1, "TminR5", &R::TminR5},
    {0, "ToptR5", &R::ToptR5},
    {0, "TmaxR5", &R::TmaxR5},
    {1, "TminR7", &R::TminR7},
    {0, "ToptR7", &R::ToptR7},
    {0, "TmaxR7", &R::TmaxR7},
    {4, "reservedInt", &R::reservedInt},
    {0, "reservedDouble", &R::reservedDouble},
    {0, "paramOption", &R::paramOption},
    {4, "UnifRmax", &R::UnifRmax},
    {1, "R1Rmax", &R::R1Rmax},
    {1, "R5Rmax", &R::R5Rmax},
    {1, "R7Rmax", &R::R7Rmax},
    {4, "photoSwitchR0", &R::photoSwitchR0},
    {0, "photoSwitchR5", &R::photoSwitchR5},
    {0, "photoSwitchR7", &R::photoSwitchR7},
    {5, "sunAngleR0", &R::sunAngleR0},
    {0, "sunAngleR5", &R::sunAngleR5},
    {0, "sunAngleR7", &R::sunAngleR7},
    {1, "NodeRmax", &R::NodeRmax},
    {4, "nodeEndScale", &R::nodeEndScale},
    {0, "nodeEndOffset", &R::nodeEndOffset},
    {0, "nodeEndRate", &R::nodeEndRate},
};

namespace {

// std::visit picks the overload matching the field's member pointer type, so each field is read as
// a word, int, float or double and stored straight into `input`.
struct ReadInto {
  TokenCursor& cursor;
  RunInput& input;
  bool operator()(std::string RunInput::*m) const { return readWord(cursor, input.*m); }
  bool operator()(int RunInput::*m) const { return readInt(cursor, input.*m); }
  bool operator()(float RunInput::*m) const { return readFloat(cursor, input.*m); }
  bool operator()(double RunInput::*m) const { return readDouble(cursor, input.*m); }
};

}  // namespace

// `token` counts label words and values alike, 1-based, so stopToken names the token that failed,
// while fieldsRead is the index of the first value not read.
RunInputReading readRunInput(std::string_view text, RunInput& input) {
  // The reset makes every field after a stop hold its start value rather than what the record held
  // before.
  input = RunInput{};
  RunInputReading reading;
  reading.cursor.text = text;
  int token = 0;
  for (const RunInputField& field : runInputFields) {
    for (int i = 0; i < field.skippedBefore; ++i) {
      ++token;
      if (!skipWord(reading.cursor)) {
        reading.stopToken = token;
        return reading;
      }
    }
    ++token;
    if (!std::visit(ReadInto{reading.cursor, input}, field.member)) {
      reading.stopToken = token;
      return reading;
    }
    // The end is cursor.pos, not the end of the word, so text glued to a number stays outside the
    // value's span.
    reading.spans[reading.fieldsRead] = {reading.cursor.tokenStart, reading.cursor.pos};
    ++reading.fieldsRead;
  }
  return reading;
}

// Sums skippedBefore + 1 over fields 0 to `field`; field 0 gives 3 and field 1 gives 9. Indices
// past 65 are clamped, giving 143.
int runInputTokenNumber(int field) {
  int token = 0;
  for (int i = 0; i <= field && i < 66; ++i) token += runInputFields[i].skippedBefore + 1;
  return token;
}

namespace {

constexpr int runInputValues = static_cast<int>(std::size(runInputFields));

// float and double fields share one wording, since the file does not tell them apart.
const char* kindOf(const RunInputField& f) {
  switch (fieldKind(f)) {
    case FieldKind::whole:
      return "a whole number";
    case FieldKind::single:
    case FieldKind::real:
      return "a real number";
    case FieldKind::word:
      break;
  }
  return "a word";
}

// What a stop leaves unread, after the name of the first value not read.
std::string leftAtReset(int first) {
  // Counts the values after `first`. For example, first = 64 leaves 1 later value, and first = 65,
  // the last field, leaves none, so only that field is named.
  const int later = runInputValues - 1 - first;
  if (later == 0) return " at its reset value";
  return " and the " + std::to_string(later) + (later == 1 ? " later value" : " later values") +
         " at their reset values";
}

}  // namespace

// A stop inside label words can only be end of text, because skipWord fails at nothing else. The
// number-error cases therefore always stop at the due value's own token.
std::optional<Diagnostic> readingStopDiagnostic(const std::string& fileName, std::string_view text,
                                                const RunInputReading& r) {
  if (r.stopToken == 0) return std::nullopt;
  const int first = r.fieldsRead;  // the first value that was not read
  const RunInputField& due = runInputFields[first];
  const std::string found = quotedWord(text, r.cursor.stopPos);
  std::ostringstream message;
  std::size_t offset = r.cursor.stopPos;
  switch (r.cursor.stop) {
    case TokenStop::endOfText:
      // stopPos lies after any trailing white space, so the error points just after the last token
      // instead. stopToken 1 means no token was found at all. A text with 10 tokens gives "ends
      // after token 10 of 143".
      offset = endOfLastToken(text);
      if (r.stopToken == 1)
        message << "the file is empty";
      else
        message << "the file ends after token " << r.stopToken - 1 << " of " << runInputTokenCount;
      // The due value's token number is computed separately, since the stop may have come on an
      // earlier label word.
      message << ", leaving " << due.name << " (token " << runInputTokenNumber(first) << ")"
              << leftAtReset(first);
      break;
    case TokenStop::outOfRange:
      message << "token " << r.stopToken << " (" << due.name << ") '" << found
              << "' is too large for " << kindOf(due) << "; reading stops here, leaving "
              << due.name << leftAtReset(first);
      break;
    default:
      message << "token " << r.stopToken << " (" << due.name << ") should be " << kindOf(due)
              << " but is '" << found << "'; reading stops here, leaving " << due.name
              << leftAtReset(first);
      break;
  }
  return diagnosticAt(fileName, text, offset, Severity::error, message.str());
}

// readRunInput runs even when the file did not open. The record is then left at its reset values,
// and no "file is empty" error is raised, because the diagnostic is taken only for an opened file.
LoadedRunInput loadRunInput(FileSystem& files, const std::string& path) {
  LoadedRunInput loaded;
  std::string text;
  const FileRead read = files.readFile(path, text);
  loaded.opened = read.opened;
  if (read.cutAtLimit) loaded.cutAtLimit = files.readLimit;
  // The byte-order mark is dropped before reading, so it is not glued to the first label word, and
  // error offsets count from after it.
  dropByteOrderMark(text);
  const RunInputReading reading = readRunInput(text, loaded.input);
  if (loaded.opened) loaded.readingStop = readingStopDiagnostic(path, text, reading);
  return loaded;
}

namespace {

// The lines of a run input file as the files under examples/ write them: the
// label words, and '@' where the next value of runInputFields stands.
constexpr std::string_view runInputLayout =
    "Weather file: @\n"
    "Planting: Planting_DOY Planting_month Planting_day Depth_cm @ @ @ @\n"
    "Emergence: Emergence_DOY Emergence_month Emergence_day @ @ @\n"
    "Output: Output_switch Output_file @ @\n"
    "Cultivar: Cultivar_name Maturity_group Stem_type @ @ @\n"
    "Factors: UnifFactor R1Factor R5Factor R7Factor @ @ @ @\n"
    "nodeEndProgress @\n"
    "R0RmaxBase @\n"
    "R0RmaxFactor @\n"
    "PcrBase_h @\n"
    "PoptBase_h @\n"
    "PcrR5Factor @\n"
    "PoptR5Factor @\n"
    "PcrR7Factor @\n"
    "PoptR7Factor @\n"
    "R5HeatFactor @\n"
    "reservedFloat @\n"
    "R35Fraction @\n"
    "Emergence parameters: TbaseGerm_C TTRadicle_Cday HCRate HCShape HCLengthMax_cm\n"
    "@ @ @ @ @\n"
    "Cardinal temperatures: Tmin_C Topt_C Tmax_C Emergence_to_unifoliate: @ @ @\n"
    "Node_appearance: @ @ @\n"
    "R0_to_R1: @ @ @\n"
    "R1_to_R5: @ @ @\n"
    "R1_to_R7: @ @ @\n"
    "Options: reservedInt reservedDouble paramOption @ @ @\n"
    "Maximum rates per_day: UnifRmax @\n"
    "R1Rmax @\n"
    "R5Rmax @\n"
    "R7Rmax @\n"
    "Photoperiod_switches: PhotoR0 PhotoR5 PhotoR7 @ @ @\n"
    "Sun angles_deg: SunAngleR0 SunAngleR5 SunAngleR7 @ @ @\n"
    "NodeRmax_per_day @\n"
    "Node_end_curve: Scale Offset Rate_per_day @ @ @\n";

// std::to_chars without a format writes the shortest text that reads back to the same value. A
// non-finite value would give text that scanReal cannot read.
template <typename Real>
std::string realText(const RunInputField& field, Real value) {
  if (!std::isfinite(value))
    throw std::invalid_argument(std::string(field.name) +
                                " is not a finite number and cannot be written");
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string written(text, end);
  // a whole real reads as one with ".0"; the "not given" sentinels and the
  // option code stay whole numbers, as people write them
  const bool whole = written.find_first_of(".eE") == std::string::npos;
  // Any field holding exactly -99 or -88 stays whole, as does paramOption at every value.
  // paramOption 3 writes "3", while 25.0 in any other field writes "25.0".
  const bool code =
      value == Real(-99) || value == Real(-88) || std::string_view(field.name) == "paramOption";
  if (whole && !code) written += ".0";
  return written;
}

// The reader splits on white space. An empty word would vanish, and a word with blanks would
// become several tokens, shifting every later value, so both throw.
struct ValueText {
  const RunInputField& field;
  const RunInput& input;
  std::string operator()(std::string RunInput::*m) const {
    const std::string& word = input.*m;
    if (word.empty())
      throw std::invalid_argument(std::string(field.name) +
                                  " is empty; a run input file needs one word there");
    for (char c : word)
      if (isBlank(c))
        throw std::invalid_argument(std::string(field.name) + " '" + word +
                                    "' holds white space; a run input file reads one word there");
    return word;
  }
  std::string operator()(int RunInput::*m) const { return std::to_string(input.*m); }
  std::string operator()(float RunInput::*m) const { return realText(field, input.*m); }
  std::string operator()(double RunInput::*m) const { return realText(field, input.*m); }
};

}  // namespace

// Each '@' takes the next entry of runInputFields. The layout holds exactly 66, matching the
// table, and the 400 reserved bytes are room for the values' text.
std::string formatRunInput(const RunInput& input) {
  std::string text;
  text.reserve(runInputLayout.size() + 400);
  int field = 0;
  for (char c : runInputLayout) {
    if (c != '@') {
      text += c;
      continue;
    }
    const RunInputField& f = runInputFields[field++];
    text += std::visit(ValueText{f, input}, f.member);
  }
  return text;
}

// The whole text is built before anything is written, so a field that throws leaves `out`
// untouched.
void writeRunInput(std::ostream& out, const RunInput& input) {
  const std::string text = formatRunInput(input);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace tarven
