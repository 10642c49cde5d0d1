#include "io/run_input.h"

#include <iterator>
#include <sstream>

namespace tarven {

using R = RunInput;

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

struct ReadInto {
  TokenCursor& cursor;
  RunInput& input;
  bool operator()(std::string RunInput::*m) const { return readWord(cursor, input.*m); }
  bool operator()(int RunInput::*m) const { return readInt(cursor, input.*m); }
  bool operator()(float RunInput::*m) const { return readFloat(cursor, input.*m); }
  bool operator()(double RunInput::*m) const { return readDouble(cursor, input.*m); }
};

}  // namespace

RunInputReading readRunInput(std::string_view text, RunInput& input) {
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
    reading.spans[reading.fieldsRead] = {reading.cursor.tokenStart, reading.cursor.pos};
    ++reading.fieldsRead;
  }
  return reading;
}

int runInputTokenNumber(int field) {
  int token = 0;
  for (int i = 0; i <= field && i < 66; ++i) token += runInputFields[i].skippedBefore + 1;
  return token;
}

namespace {

constexpr int runInputValues = static_cast<int>(std::size(runInputFields));

const char* kindOf(const RunInputField& f) {
  switch (f.member.index()) {
    case 1:
      return "a whole number";
    case 2:
    case 3:
      return "a real number";
    default:
      return "a word";
  }
}

// What a stop leaves unread, after the name of the first value not read.
std::string leftAtReset(int first) {
  const int later = runInputValues - 1 - first;
  if (later == 0) return " at its reset value";
  return " and the " + std::to_string(later) + (later == 1 ? " later value" : " later values") +
         " at their reset values";
}

}  // namespace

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
      offset = endOfLastToken(text);
      if (r.stopToken == 1)
        message << "the file is empty";
      else
        message << "the file ends after token " << r.stopToken - 1 << " of " << runInputTokenCount;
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

LoadedRunInput loadRunInput(FileSystem& files, const std::string& path) {
  LoadedRunInput loaded;
  std::string text;
  loaded.opened = files.readFile(path, text);
  dropByteOrderMark(text);
  const RunInputReading reading = readRunInput(text, loaded.input);
  if (loaded.opened) loaded.readingStop = readingStopDiagnostic(path, text, reading);
  return loaded;
}

}  // namespace tarven
