// Reading a run input file: which token fills which field, how a number that
// is glued to text or written with a fraction is read, and what the record
// holds when the reading stops early.

#include "io/run_input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <variant>

#include "support/program_runner.h"

namespace tarven {
namespace {

using testing::runInputText;

// The tokens of the file that hold reals (single or double precision).
const std::set<int> realTokens = {12,  30,  37,  38,  39,  40,  42,  44,  46,  48,  50,  52,  54,
                                  56,  58,  60,  62,  64,  72,  73,  74,  75,  76,  83,  84,  85,
                                  87,  88,  89,  91,  92,  93,  95,  96,  97,  99,  100, 101, 107,
                                  108, 113, 115, 117, 119, 132, 133, 134, 136, 141, 142, 143};

// A complete file in which every token tells its own place: token n is "n",
// or "n.25" where a real is due. Label words may be numbers too.
std::string numberedFile() {
  std::string text;
  for (int n = 1; n <= 143; ++n) {
    text += std::to_string(n);
    if (realTokens.count(n)) text += ".25";
    text += n % 10 == 0 ? "\n" : " ";
  }
  return text;
}

TEST(RunInputTest, EveryTokenFillsItsField) {
  ASSERT_EQ(realTokens.size(), 51u);
  RunInput in;
  const RunInputReading reading = readRunInput(numberedFile(), in);
  EXPECT_EQ(reading.fieldsRead, 66);
  EXPECT_EQ(reading.stopToken, 0);
  EXPECT_EQ(reading.cursor.stop, TokenStop::none);

  EXPECT_EQ(in.weatherFile, "3");
  EXPECT_EQ(in.plantingDoy, 9);
  EXPECT_EQ(in.plantingMonth, 10);
  EXPECT_EQ(in.plantingDay, 11);
  EXPECT_EQ(in.plantingDepth, 12.25);
  EXPECT_EQ(in.emergenceDoy, 17);
  EXPECT_EQ(in.emergenceMonth, 18);
  EXPECT_EQ(in.emergenceDay, 19);
  EXPECT_EQ(in.outputSwitch, 23);
  EXPECT_EQ(in.outputFile, "24");
  EXPECT_EQ(in.cultivarName, "29");
  EXPECT_EQ(in.maturityGroup, 30.25f);
  EXPECT_EQ(in.stemType, 31);
  EXPECT_EQ(in.UnifFactor, 37.25);
  EXPECT_EQ(in.R1Factor, 38.25);
  EXPECT_EQ(in.R5Factor, 39.25);
  EXPECT_EQ(in.R7Factor, 40.25);
  EXPECT_EQ(in.nodeEndProgress, 42.25f);
  EXPECT_EQ(in.R0RmaxBase, 44.25);
  EXPECT_EQ(in.R0RmaxFactor, 46.25);
  EXPECT_EQ(in.PcrBase, 48.25);
  EXPECT_EQ(in.PoptBase, 50.25);
  EXPECT_EQ(in.PcrR5Factor, 52.25);
  EXPECT_EQ(in.PoptR5Factor, 54.25);
  EXPECT_EQ(in.PcrR7Factor, 56.25);
  EXPECT_EQ(in.PoptR7Factor, 58.25);
  EXPECT_EQ(in.R5HeatFactor, 60.25f);
  EXPECT_EQ(in.reservedFloat, 62.25f);
  EXPECT_EQ(in.R35Fraction, 64.25f);
  EXPECT_EQ(in.TbaseGerm, 72.25);
  EXPECT_EQ(in.TTRadicle, 73.25);
  EXPECT_EQ(in.HCRate, 74.25);
  EXPECT_EQ(in.HCShape, 75.25);
  EXPECT_EQ(in.HCLengthMax, 76.25);
  EXPECT_EQ(in.TminUnif, 83.25);
  EXPECT_EQ(in.ToptUnif, 84.25);
  EXPECT_EQ(in.TmaxUnif, 85.25);
  EXPECT_EQ(in.TminNode, 87.25);
  EXPECT_EQ(in.ToptNode, 88.25);
  EXPECT_EQ(in.TmaxNode, 89.25);
  EXPECT_EQ(in.TminR1, 91.25);
  EXPECT_EQ(in.ToptR1, 92.25);
  EXPECT_EQ(in.TmaxR1, 93.25);
  EXPECT_EQ(in.TminR5, 95.25);
  EXPECT_EQ(in.ToptR5, 96.25);
  EXPECT_EQ(in.TmaxR5, 97.25);
  EXPECT_EQ(in.TminR7, 99.25);
  EXPECT_EQ(in.ToptR7, 100.25);
  EXPECT_EQ(in.TmaxR7, 101.25);
  EXPECT_EQ(in.reservedInt, 106);
  EXPECT_EQ(in.reservedDouble, 107.25);
  EXPECT_EQ(in.paramOption, 108.25);
  EXPECT_EQ(in.UnifRmax, 113.25);
  EXPECT_EQ(in.R1Rmax, 115.25);
  EXPECT_EQ(in.R5Rmax, 117.25);
  EXPECT_EQ(in.R7Rmax, 119.25);
  EXPECT_EQ(in.photoSwitchR0, 124);
  EXPECT_EQ(in.photoSwitchR5, 125);
  EXPECT_EQ(in.photoSwitchR7, 126);
  EXPECT_EQ(in.sunAngleR0, 132.25);
  EXPECT_EQ(in.sunAngleR5, 133.25);
  EXPECT_EQ(in.sunAngleR7, 134.25);
  EXPECT_EQ(in.NodeRmax, 136.25f);
  EXPECT_EQ(in.nodeEndScale, 141.25);
  EXPECT_EQ(in.nodeEndOffset, 142.25);
  EXPECT_EQ(in.nodeEndRate, 143.25);
}

TEST(RunInputTest, TokensAfterTheLastAreNeverRead) {
  RunInput in;
  const RunInputReading reading = readRunInput(numberedFile() + " x y 7.5\n", in);
  EXPECT_EQ(reading.fieldsRead, 66);
  EXPECT_EQ(reading.stopToken, 0);
  EXPECT_EQ(in.nodeEndRate, 143.25);
}

// Expects every field from `from` on (in file order) to hold its reset value.
void expectResetFrom(const RunInput& in, const std::string& from) {
  const RunInput reset;
  bool reached = false;
  for (const RunInputField& field : runInputFields) {
    reached = reached || from == field.name;
    if (!reached) continue;
    std::visit([&](auto member) { EXPECT_EQ(in.*member, reset.*member) << "field " << field.name; },
               field.member);
  }
  EXPECT_TRUE(reached) << "no field " << from;
}

TEST(RunInputTest, FileEndingAfterThePlantingDepth) {
  RunInput in;
  const RunInputReading reading =
      readRunInput("RUN INPUT wx2007.txt PLANTING DOY MONTH DAY DEPTH 130 5 10 2.5\n", in);
  EXPECT_EQ(reading.fieldsRead, 5);
  EXPECT_EQ(reading.stopToken, 13);
  EXPECT_EQ(reading.cursor.stop, TokenStop::endOfText);
  EXPECT_EQ(in.weatherFile, "wx2007.txt");
  EXPECT_EQ(in.plantingDoy, 130);
  EXPECT_EQ(in.plantingMonth, 5);
  EXPECT_EQ(in.plantingDay, 10);
  EXPECT_EQ(in.plantingDepth, 2.5);
  expectResetFrom(in, "emergenceDoy");
  EXPECT_EQ(in.outputSwitch, 0);
  EXPECT_EQ(in.outputFile, "");
  EXPECT_EQ(in.photoSwitchR5, 0);
}

// Where the reading stops, for values that cannot be read or that push the
// following tokens out of place. The field due at the stop and every later
// one keep their reset values; the fields before it are read.
TEST(RunInputTest, ReadingStopsAtTheFirstTokenThatCannotBeRead) {
  struct Case {
    const char* field;
    const char* written;
    int stopToken;
    TokenStop why;
    const char* firstUnread;  // field that keeps its reset value at the stop
  };
  const Case cases[] = {
      // 150 is read; ".0" is then due as the plantingMonth.
      {"plantingDoy", "150.0", 10, TokenStop::notANumber, "plantingMonth"},
      // 2.5 is read; "cm" is taken for the first label word after it, so the
      // last label word lands where emergenceDoy is due.
      {"plantingDepth", "2.5cm", 17, TokenStop::notANumber, "emergenceDoy"},
      {"plantingDoy", "2147483648", 9, TokenStop::outOfRange, "plantingDoy"},
      {"stemType", "-2147483649", 31, TokenStop::outOfRange, "stemType"},
      {"plantingDepth", "1e400", 12, TokenStop::outOfRange, "plantingDepth"},
      {"maturityGroup", "1e39", 30, TokenStop::outOfRange, "maturityGroup"},
      {"maturityGroup", "III", 30, TokenStop::notANumber, "maturityGroup"},
      {"paramOption", "nan", 108, TokenStop::notANumber, "paramOption"},
      {"R35Fraction", "1e", 64, TokenStop::notANumber, "R35Fraction"},
      {"photoSwitchR5", "yes", 125, TokenStop::notANumber, "photoSwitchR5"},
      {"nodeEndRate", "-", 143, TokenStop::notANumber, "nodeEndRate"},
      {"nodeEndRate", "", 143, TokenStop::endOfText, "nodeEndRate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " written as \"" + c.written + "\"");
    RunInput in;
    const RunInputReading reading = readRunInput(runInputText({{c.field, c.written}}), in);
    EXPECT_EQ(reading.stopToken, c.stopToken);
    EXPECT_EQ(reading.cursor.stop, c.why);
    EXPECT_EQ(runInputFields[reading.fieldsRead].name, std::string(c.firstUnread));
    expectResetFrom(in, c.firstUnread);
    EXPECT_EQ(in.weatherFile, "weather.txt") << "the fields before the stop are read";
  }
}

TEST(RunInputTest, NumberReadFromTheStartOfAWord) {
  RunInput in;
  readRunInput(runInputText({{"plantingDoy", "150.0"}}), in);
  EXPECT_EQ(in.plantingDoy, 150);

  readRunInput(runInputText({{"plantingDepth", "2.5cm"}}), in);
  EXPECT_EQ(in.plantingDepth, 2.5);
  EXPECT_EQ(in.plantingDay, -99);
}

// Dropping one of the seven label words before TbaseGerm moves every later
// token one place forward: the label slots swallow the TbaseGerm value, the
// next four values land one field early, and the label word after them meets
// HCLengthMax, where the reading stops.
TEST(RunInputTest, MissingLabelWordShiftsValuesUntilAWordMeetsANumber) {
  std::string text = runInputText({{"TbaseGerm", "6.5"},
                                   {"TTRadicle", "35.5"},
                                   {"HCRate", "0.0165"},
                                   {"HCShape", "1.8"},
                                   {"HCLengthMax", "7.1"}});
  const std::string label = "label42 ";
  const std::size_t at = text.find(label);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(text.substr(at + label.size(), 4), "6.5\n") << "label42 stands before TbaseGerm";
  text.erase(at, label.size());

  RunInput in;
  const RunInputReading reading = readRunInput(text, in);
  EXPECT_EQ(in.R35Fraction, -99.0f) << "fields before the gap are in place";
  EXPECT_EQ(in.TbaseGerm, 35.5);
  EXPECT_EQ(in.TTRadicle, 0.0165);
  EXPECT_EQ(in.HCRate, 1.8);
  EXPECT_EQ(in.HCShape, 7.1);
  EXPECT_EQ(reading.stopToken, 76);
  EXPECT_EQ(reading.cursor.stop, TokenStop::notANumber);
  expectResetFrom(in, "HCLengthMax");
}

TEST(RunInputTest, SentinelsReadAsPlainNumbers) {
  RunInput in;
  readRunInput(runInputText({{"plantingDoy", "-99"},
                             {"plantingMonth", "-99"},
                             {"emergenceDoy", "-88"},
                             {"UnifFactor", "-99"},
                             {"R35Fraction", "-99"},
                             {"maturityGroup", "-88"},
                             {"paramOption", "-88"}}),
               in);
  EXPECT_EQ(in.plantingDoy, -99);
  EXPECT_EQ(in.plantingMonth, -99);
  EXPECT_EQ(in.emergenceDoy, -88);
  EXPECT_EQ(in.UnifFactor, -99.0);
  EXPECT_EQ(in.R35Fraction, -99.0f);
  EXPECT_EQ(in.maturityGroup, -88.0f);
  EXPECT_EQ(in.paramOption, -88.0);
}

// The six single-precision fields hold the float nearest the written value,
// and that float is what every later computation sees.
TEST(RunInputTest, SinglePrecisionFieldsHoldTheNearestFloat) {
  RunInput in;
  readRunInput(runInputText({{"maturityGroup", "0.1"},
                             {"nodeEndProgress", "0.1"},
                             {"R5HeatFactor", "0.1"},
                             {"reservedFloat", "0.1"},
                             {"R35Fraction", "0.1"},
                             {"NodeRmax", "0.1"},
                             {"R0RmaxBase", "0.1"}}),
               in);
  const double nearestFloat = 0.100000001490116119384765625;
  EXPECT_EQ(static_cast<double>(in.maturityGroup), nearestFloat);
  EXPECT_EQ(static_cast<double>(in.nodeEndProgress), nearestFloat);
  EXPECT_EQ(static_cast<double>(in.R5HeatFactor), nearestFloat);
  EXPECT_EQ(static_cast<double>(in.reservedFloat), nearestFloat);
  EXPECT_EQ(static_cast<double>(in.R35Fraction), nearestFloat);
  EXPECT_EQ(static_cast<double>(in.NodeRmax), nearestFloat);
  EXPECT_EQ(in.R0RmaxBase, 0.1) << "a double field keeps the double nearest 0.1";
}

// Every field, the output switch, the photoperiod switches and the names
// included, starts from its reset value in every reading: nothing of the
// previous run input leaks into a file that ends early.
TEST(RunInputTest, EveryFieldIsResetBeforeReading) {
  RunInput in;
  readRunInput(numberedFile(), in);
  ASSERT_EQ(in.photoSwitchR7, 126);

  const RunInputReading reading = readRunInput("RUN INPUT other.txt", in);
  EXPECT_EQ(reading.fieldsRead, 1);
  EXPECT_EQ(in.weatherFile, "other.txt");
  expectResetFrom(in, "plantingDoy");
  EXPECT_EQ(in.outputSwitch, 0);
  EXPECT_EQ(in.outputFile, "");
  EXPECT_EQ(in.cultivarName, "");
  EXPECT_EQ(in.photoSwitchR0, 0);
  EXPECT_EQ(in.photoSwitchR5, 0);
  EXPECT_EQ(in.photoSwitchR7, 0);
}

// An empty file (or one that cannot be opened, which the driver reads as
// empty) leaves every number at 0 and every name empty.
TEST(RunInputTest, EmptyFileLeavesZeroesAndEmptyNames) {
  RunInput in;
  readRunInput(numberedFile(), in);
  const RunInputReading reading = readRunInput("", in);
  EXPECT_EQ(reading.fieldsRead, 0);
  EXPECT_EQ(reading.stopToken, 1);
  for (const RunInputField& field : runInputFields) {
    std::visit(
        [&](auto member) {
          using Value = std::decay_t<decltype(in.*member)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            EXPECT_EQ(in.*member, "") << "field " << field.name;
          } else {
            EXPECT_EQ(in.*member, Value{0}) << "field " << field.name;
          }
        },
        field.member);
  }
}

}  // namespace
}  // namespace tarven

namespace tarven {
namespace {

int fieldIndex(const std::string& name) {
  for (int i = 0; i < 66; ++i)
    if (name == runInputFields[i].name) return i;
  return -1;
}

TEST(RunInputTokenNumber, CountsTheSkippedLabelWords) {
  EXPECT_EQ(runInputTokenNumber(fieldIndex("weatherFile")), 3);
  EXPECT_EQ(runInputTokenNumber(fieldIndex("plantingDoy")), 9);
  EXPECT_EQ(runInputTokenNumber(fieldIndex("photoSwitchR0")), 124);
  EXPECT_EQ(runInputTokenNumber(fieldIndex("nodeEndRate")), 143);
}

TEST(ReadRunInput, CompleteFileGivesEverySpan) {
  const std::string text = testing::runInputText({{"stemType", "2"}});
  RunInput input;
  const RunInputReading reading = readRunInput(text, input);
  EXPECT_EQ(reading.fieldsRead, 66);
  EXPECT_EQ(reading.stopToken, 0);
  EXPECT_EQ(reading.cursor.stop, TokenStop::none);
  const TokenSpan stem = reading.spans[fieldIndex("stemType")];
  EXPECT_EQ(text.substr(stem.begin, stem.end - stem.begin), "2");
}

TEST(ReadRunInput, StopsAtAFractionOfAWholeNumberAndSaysWhere) {
  // 150.0 for plantingDoy reads 150; ".0" is then due as plantingMonth
  const std::string text = testing::runInputText({{"plantingDoy", "150.0"}});
  RunInput input;
  const RunInputReading reading = readRunInput(text, input);
  EXPECT_EQ(input.plantingDoy, 150);
  EXPECT_EQ(reading.fieldsRead, fieldIndex("plantingMonth"));
  EXPECT_EQ(reading.stopToken, 10);
  EXPECT_EQ(reading.cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(wordAt(text, reading.cursor.stopPos), ".0");
  const TokenSpan doy = reading.spans[fieldIndex("plantingDoy")];
  EXPECT_EQ(text.substr(doy.begin, doy.end - doy.begin), "150");
  EXPECT_EQ(doy.end, reading.cursor.stopPos);
}

TEST(ReadRunInput, EndOfTextOnALabelWordNamesThatToken) {
  RunInput input;
  const RunInputReading reading = readRunInput("a b wx.txt c d", input);
  EXPECT_EQ(reading.fieldsRead, 1);
  EXPECT_EQ(reading.stopToken, 6);
  EXPECT_EQ(reading.cursor.stop, TokenStop::endOfText);
  EXPECT_EQ(input.weatherFile, "wx.txt");
}

}  // namespace
}  // namespace tarven
