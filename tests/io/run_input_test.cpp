// Where the reading of a run input file stops, why, and where each value stood.

#include "io/run_input.h"

#include <gtest/gtest.h>

#include "support/program_runner.h"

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
