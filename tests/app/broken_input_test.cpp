// Input files whose reading stops before the end of what the model needs: the
// run reports each one by one error line on standard error, in the form of
// the input checker, and otherwise goes on as it always has. Each broken run
// is compared with a sound twin that the readers read to the same values, so
// that standard output and the output file must not change by one byte.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/program_runner.h"

namespace tarven::testing {
namespace {

const std::string weatherMissing = "File *** could not open!";

// A run list, its run inputs and weather files, in memory.
using Files = std::map<std::string, std::string>;

struct Outcome {
  ProgramRun run;
  MemoryFileSystem files;
};

Outcome runOn(const Files& given) {
  Outcome outcome;
  outcome.files.files = given;
  outcome.run = runOnFiles(outcome.files, "1\n0\n");
  return outcome;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A run input without its last `drop` values (and their labels).
std::string withoutLastValues(int drop) {
  std::string text = runInputText({});
  for (int i = 0; i < drop; ++i) text.erase(text.rfind('\n', text.size() - 2) + 1);
  return text;
}

// The header lines of a weather file, then its first `records` record lines.
std::string weatherRecords(const std::string& weather, int records) {
  std::size_t end = 0;
  for (int line = 0; line < 4 + records; ++line) end = weather.find('\n', end) + 1;
  return weather.substr(0, end);
}

// A weather file whose records after `last` all repeat record `last`, as the
// reading of a file cut after that record delivers them.
std::string repeatingAfter(const std::string& weather, int last) {
  const std::string through = weatherRecords(weather, last);
  const std::size_t lineStart = through.rfind('\n', through.size() - 2) + 1;
  std::string lastLine = through.substr(lineStart);
  return through + repeated(lastLine, 365 - last);
}

TEST(BrokenInput, EachBrokenFileGivesOneErrorLineAndChangesNothingElse) {
  const std::string weather = constantWeather(28.0, 16.0);
  // seven reals from TbaseGerm on: the typo stops the reading at the first
  const std::string zerosFromReserved =
      runInputText({{"reservedFloat", "0"}, {"R35Fraction", "0"},   {"TbaseGerm", "0"},
                    {"TTRadicle", "0"},     {"HCRate", "0"},        {"HCShape", "0"},
                    {"HCLengthMax", "0"},   {"TminUnif", "0"},      {"ToptUnif", "0"},
                    {"TmaxUnif", "0"},      {"TminNode", "0"},      {"ToptNode", "0"},
                    {"TmaxNode", "0"},      {"TminR1", "0"},        {"ToptR1", "0"},
                    {"TmaxR1", "0"},        {"TminR5", "0"},        {"ToptR5", "0"},
                    {"TmaxR5", "0"},        {"TminR7", "0"},        {"ToptR7", "0"},
                    {"TmaxR7", "0"},        {"reservedInt", "0"},   {"reservedDouble", "0"},
                    {"paramOption", "0"},   {"UnifRmax", "0"},      {"R1Rmax", "0"},
                    {"R5Rmax", "0"},        {"R7Rmax", "0"},        {"photoSwitchR0", "0"},
                    {"photoSwitchR5", "0"}, {"photoSwitchR7", "0"}, {"sunAngleR0", "0"},
                    {"sunAngleR5", "0"},    {"sunAngleR7", "0"},    {"NodeRmax", "0"},
                    {"nodeEndScale", "0"},  {"nodeEndOffset", "0"}, {"nodeEndRate", "0"}});
  struct Case {
    const char* what;
    Files broken;
    Files twin;  // read to the same values, without a stop
    std::string error;
    std::string twinErr;
  };
  const Case cases[] = {
      {"a letter O for a zero in a run input",
       {{"input.txt", runInputText({{"reservedFloat", "O.0"}})}, {"weather.txt", weather}},
       {{"input.txt", zerosFromReserved}, {"weather.txt", weather}},
       "input.txt:28:9: error: token 62 (reservedFloat) should be a real number but is 'O.0'; "
       "reading stops here, leaving reservedFloat and the 38 later values at their reset values",
       ""},
      {"the last value missing",
       {{"input.txt", withoutLastValues(1)}, {"weather.txt", weather}},
       {{"input.txt", runInputText({{"nodeEndRate", "0"}})}, {"weather.txt", weather}},
       "input.txt:65:4: error: the file ends after token 142 of 143, leaving nodeEndRate "
       "(token 143) at its reset value",
       ""},
      // the latitude's place holds LATITUDE: no header, and no record, is read
      {"a site of two words",
       {{"input.txt", runInputText({})},
        {"weather.txt", constantWeather(28.0, 16.0, "NEW YORK", "40.78")}},
       {{"input.txt", runInputText({})}},
       "weather.txt:1:28: error: the latitude (header token 6) should be a real number but is "
       "'LATITUDE' (a site name of two words moves it); reading stops here: no site, latitude or "
       "record is read",
       repeated(weatherMissing, 8)},
      {"a weather file of 200 records",
       {{"input.txt", runInputText({})}, {"weather.txt", weatherRecords(weather, 200)}},
       {{"input.txt", runInputText({})}, {"weather.txt", repeatingAfter(weather, 200)}},
       "weather.txt:204:42: error: the file holds 200 records, fewer than the 365 that every "
       "pass reads; records 201 to 365 repeat record 200",
       ""},
      {"a weather header cut short",
       {{"input.txt", runInputText({})}, {"weather.txt", "WEATHER FILE SITE TESTSITE\n"}},
       {{"input.txt", runInputText({})}},
       "weather.txt:1:27: error: the header ends after 4 of its 27 tokens: no site, latitude or "
       "record is read",
       repeated(weatherMissing, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files broken = c.broken, twin = c.twin;
    broken["run.txt"] = twin["run.txt"] = "input.txt\n";
    const Outcome ran = runOn(broken);
    const Outcome sound = runOn(twin);
    ASSERT_EQ(sound.run.err, c.twinErr);
    EXPECT_EQ(ran.run.err, c.error + "\n");
    EXPECT_EQ(ran.run.out, sound.run.out);
    EXPECT_EQ(ran.files.files.at("run.out"), sound.files.files.at("run.out"));
    EXPECT_EQ(ran.run.status, 0);
  }
}

// Each run reads its files anew and reports them anew, a weather file once
// for all the passes over it; an error line starts a line of its own after
// failure messages, which run together.
TEST(BrokenInput, EveryRunReportsItsBrokenFilesOnLinesOfTheirOwn) {
  const Files files = {
      {"run.txt", "input.txt nowhere.txt input.txt short.txt short.txt nowhere.txt\n"},
      {"input.txt", withoutLastValues(1)},
      {"weather.txt", constantWeather(28.0, 16.0)},
      {"short.txt", runInputText({{"weatherFile", "short.wx"}, {"outputFile", "short.out"}})},
      {"short.wx", weatherRecords(constantWeather(28.0, 16.0), 5)},
  };
  const std::string cut =
      "input.txt:65:4: error: the file ends after token 142 of 143, leaving nodeEndRate (token "
      "143) at its reset value\n";
  const std::string fewRecords =
      "short.wx:9:39: error: the file holds 5 records, fewer than the 365 that every pass reads; "
      "records 6 to 365 repeat record 5\n";
  const std::string missing = "Input file could not open!" + repeated(weatherMissing, 7);
  // short.txt twice: the weather file parsed once serves both runs, and each reports it
  const std::string list = cut + missing + "\n" + cut + fewRecords + fewRecords + missing;
  MemoryFileSystem memory;
  memory.files = files;
  const ProgramRun run = runOnFiles(memory, "1\n1\n0\n");  // the run list twice
  EXPECT_EQ(run.err, list + "\n" + list);
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace tarven::testing
