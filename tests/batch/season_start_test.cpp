// tarven-batch --season-start: a season from 1 January is the run of today,
// byte for byte; weather that does not hold the season runs nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batch/batch.h"
#include "support/batch_runner.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

using testing::batch;
using testing::BatchRun;

// The two New York runs, the Seattle run and both weather files are copied from the examples. The
// list names only the New York runs.
std::map<std::string, std::string> newYorkRuns() {
  std::map<std::string, std::string> files;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "NEWYORK_2015.txt",
                           "seattle_s3.txt", "SEATTLE_2014.txt"})
    files[name] = testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
  files["run.txt"] = "ny_planting.txt\nny_emergence.txt\n";
  return files;
}

TEST(SeasonStart, TheFirstOfJanuaryGivesEveryOutputOfToday) {
  // A season starting 1 January 2015 on the 2015 New York weather must leave console, errors and
  // every file, tables included, exactly as a run without the option does.
  const BatchRun today = batch(newYorkRuns(), {"--stages", "s.csv", "--daily", "d.csv"});
  const BatchRun season = batch(
      newYorkRuns(), {"--stages", "s.csv", "--daily", "d.csv", "--season-start", "2015-01-01"});
  ASSERT_EQ(today.status, 0) << today.err;
  EXPECT_EQ(season.status, 0) << season.err;
  EXPECT_EQ(season.out, today.out);
  EXPECT_EQ(season.err, today.err);
  EXPECT_EQ(season.files.files, today.files.files);
}

TEST(SeasonStart, WeatherThatDoesNotHoldTheSeasonRunsNothing) {
  std::map<std::string, std::string> files = newYorkRuns();
  // Seattle runs first. Its weather ends before the season starts, so that run fails and writes no
  // .out file, the New York run after it still runs, and the stages table carries the message.
  files["run.txt"] = "seattle_s3.txt\nny_planting.txt\n";
  const BatchRun run =
      batch(files, {"--quiet", "--stages", "s.csv", "--season-start", "2015-01-01"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "SEATTLE_2014.txt: error: the records end on 2014-12-31; the season from 2015-01-01 "
            "needs the days from 2015-01-01\n");
  EXPECT_EQ(run.files.files.count("seattle_s3.out"), 0u) << "no output file of wrong weather";
  EXPECT_EQ(run.files.files.count("ny_planting.out"), 1u) << "the next run goes on";
  const std::string& csv = run.files.files.at("s.csv");
  EXPECT_NE(csv.find("needs the days from 2015-01-01"), std::string::npos) << csv;
}

TEST(SeasonStart, ADateThatIsNotIsoIsWrongUse) {
  // An impossible day, another date layout and an empty value are each wrong use with status 2, as
  // is the option with no value at all.
  for (const char* date : {"2015-02-30", "1/1/2015", ""}) {
    const BatchRun run = batch(newYorkRuns(), {"--season-start", date});
    EXPECT_EQ(run.status, 2) << date;
    EXPECT_NE(run.err.find("--season-start: needs a date as YYYY-MM-DD"), std::string::npos);
  }
  EXPECT_EQ(batch(newYorkRuns(), {"--season-start"}).status, 2);
}

}  // namespace
}  // namespace tarven
