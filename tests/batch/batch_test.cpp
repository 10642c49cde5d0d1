// Batch runs do what the interactive program does for the same run list,
// and add the stage and daily tables.

#include "batch/batch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "io/calendar.h"
#include "report/format.h"
#include "support/batch_runner.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

using testing::batch;
using testing::BatchRun;

// The interactive program's console output of its runs: what it prints
// between the answer "1" and the restart prompt.
std::string runsOfDialogue(const std::string& console) {
  const std::string start = "Enter '1' to start or '0' to quit\n\n";
  const std::string end = "\nEnter '1' to start again or '0' to quit\n";
  // The slice starts just after the first start prompt and ends at the last restart prompt, so the
  // output of every run between them is kept and neither prompt is. With the answers "1\n0\n"
  // there is one prompt of each kind.
  const std::size_t from = console.find(start) + start.size();
  return console.substr(from, console.rfind(end) - from);
}

std::map<std::string, std::string> examples() {
  std::map<std::string, std::string> files;
  // Files ending in .out are left out, so each .out file present after a run was written by that
  // run. Files are keyed by bare name, as the run lists refer to them.
  for (const auto& entry : std::filesystem::directory_iterator(TARVEN_EXAMPLES))
    if (entry.is_regular_file() && entry.path().extension() != ".out")
      files[entry.path().filename().string()] = testing::readText(entry.path());
  return files;
}

// Every file the interactive program leaves, and its console and error
// output, against those of tarven-batch on the same files.
void expectSameAsInteractive(const std::map<std::string, std::string>& files,
                             const std::vector<std::string>& arguments, int status) {
  // Both programs start from a copy of the same file map, and the interactive one is answered "1"
  // and then "0", which makes one pass over the run list.
  MemoryFileSystem interactive;
  interactive.files = files;
  const testing::ProgramRun dialogue = testing::runOnFiles(interactive, "1\n0\n");
  const BatchRun run = batch(files, arguments);
  EXPECT_EQ(run.status, status);
  EXPECT_EQ(run.out, runsOfDialogue(dialogue.out));
  EXPECT_EQ(run.err, dialogue.err);
  // The loop runs over everything the interactive run left, inputs included. So batch must leave
  // each input unchanged and write each output the same, while files only batch writes, such as
  // the CSV tables, are not checked here. The ASSERT stops at a missing file before at() could
  // throw.
  for (const auto& [name, text] : interactive.files) {
    ASSERT_EQ(run.files.files.count(name), 1u) << name;
    EXPECT_EQ(run.files.files.at(name), text) << name;
  }
}

TEST(Batch, ExamplesGiveTheInteractiveProgramsFilesAndConsole) {
  // Asking for the two tables must change neither the console text nor any file the interactive
  // program writes.
  expectSameAsInteractive(examples(), {"--stages", "stages.csv", "--daily", "daily.csv"}, 0);
  expectSameAsInteractive(examples(), {}, 0);
}

TEST(Batch, FailuresGiveTheSameMessagesAndExitStatusOne) {
  std::map<std::string, std::string> files = examples();
  // The list holds a missing input, a good run and an input whose weather file is missing.
  // Failures of both kinds appear, with a success between them, and the status is 1.
  files["run.txt"] = "absent.txt ny_planting.txt no_weather.txt";
  files["no_weather.txt"] = testing::runInputText({{"weatherFile", "absent_wx.txt"}});
  expectSameAsInteractive(files, {"--stages", "stages.csv"}, 1);

  // --quiet empties standard output, but the stages table still gets a row for each run.
  const BatchRun run = batch(files, {"--stages", "stages.csv", "--quiet"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::string& stages = run.files.files.at("stages.csv");
  // The row of the unreadable input keeps its position and name. It leaves weather file, site,
  // latitude and cultivar empty and shows 0 for maturity group, stem type and param option.
  EXPECT_NE(stages.find("\r\n1,absent.txt,,,,,0,0,0,"), std::string::npos) << stages;
  // The failures cell joins the run's two messages with "; ". It is unquoted because it holds no
  // comma, quote or line break, and row 2 starts right after it.
  EXPECT_NE(stages.find(",Input file could not open!; File *** could not open!\r\n2,"),
            std::string::npos)
      << stages;
  // The third run reached its input, so its row ends with the weather message alone.
  EXPECT_NE(stages.find(",File *** could not open!\r\n"), std::string::npos) << stages;
}

TEST(Batch, HelpVersionAndOptionsWithTheirValueAfterAnEqualsSign) {
  // --help prints the usage and makes no run, which is why ny_planting.out is absent.
  BatchRun run = batch(examples(), {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: tarven-batch [OPTIONS]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--daily FILE.csv"), std::string::npos) << run.out;
  EXPECT_EQ(run.files.files.count("ny_planting.out"), 0u);
  run = batch(examples(), {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "tarven-batch 2.0\n");
  std::map<std::string, std::string> files = examples();
  files["other list.txt"] = "ny_planting.txt";
  // A value after "=" may hold a space. The other list names only ny_planting.txt, so
  // ny_emergence.out is not written although its input is in the folder.
  run = batch(files, {"--list=other list.txt", "--stages=s.csv", "--quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.files.files.count("s.csv"), 1u);
  EXPECT_EQ(run.files.files.count("ny_emergence.out"), 0u);
}

TEST(Batch, AMissingRunListIsAFailure) {
  // With no files, the default list run.txt cannot be opened. The message names whichever list was
  // asked for and has no trailing newline.
  const BatchRun run = batch({}, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "File run.txt could not open!");
  EXPECT_EQ(batch({}, {"--list", "other.txt"}).err, "File other.txt could not open!");
}

TEST(Batch, AnInputFileWhoseReadingStopsIsAFailure) {
  std::map<std::string, std::string> files = examples();
  files["run.txt"] = "typo.txt ny_planting.txt cut.txt";
  // a decimal comma: TbaseGerm reads 6, and ",0" stops the reading of TTRadicle
  files["typo.txt"] = testing::runInputText(
      {{"weatherFile", "NEWYORK_2015.txt"}, {"TbaseGerm", "6,0"}, {"outputSwitch", "0"}});
  // The weather of cut.txt stops inside its header, so the reading fails before any record; the
  // run between the two bad ones still runs.
  files["cut.txt"] = testing::runInputText({{"weatherFile", "cut_wx.txt"}, {"outputSwitch", "0"}});
  files["cut_wx.txt"] = "WEATHER FILE SITE NEW YORK LATITUDE 40.78";
  expectSameAsInteractive(files, {"--stages", "stages.csv"}, 1);

  const BatchRun run = batch(files, {"--stages", "stages.csv", "--quiet"});
  EXPECT_EQ(run.status, 1);
  // Each message gives file:line:column, the token number with its field name, and what is left
  // unread.
  const std::string typo =
      "typo.txt:30:58: error: token 73 (TTRadicle) should be a real number but is ',0'; reading "
      "stops here, leaving TTRadicle and the 35 later values at their reset values";
  const std::string cut =
      "cut_wx.txt:1:28: error: the latitude (header token 6) should be a real number but is "
      "'LATITUDE' (a site name of two words moves it); reading stops here: no site, latitude or "
      "record is read";
  // Under --quiet only the two reading errors reach standard error, each followed by a newline;
  // the good run adds nothing.
  EXPECT_EQ(run.err, typo + "\n" + cut + "\n");
  // the error is the failure of its run, quoted as CSV: it holds commas
  const std::string& stages = run.files.files.at("stages.csv");
  // The typo row's failure cell is quoted because the message holds commas, and row 2 begins
  // directly after it.
  EXPECT_NE(stages.find(",\"" + typo + "\"\r\n2,ny_planting.txt,"), std::string::npos) << stages;
  // The good run's row ends with r7_status "reached" and an empty failures cell.
  EXPECT_NE(stages.find(",reached,\r\n3,cut.txt,"), std::string::npos) << stages;
  // The table ends with cut's quoted message. The 5 extra characters are the comma and opening
  // quote before it, and the closing quote, CR and LF after it.
  EXPECT_EQ(stages.substr(stages.size() - cut.size() - 5), ",\"" + cut + "\"\r\n") << stages;
}

TEST(Batch, QuietPrintsNothingAndStillWritesEveryFile) {
  const BatchRun run = batch(examples(), {"--quiet"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  // --quiet silences the console only: the output file of the last example run is still written.
  EXPECT_EQ(run.files.files.count("seattle_s3.out"), 1u);
}

TEST(Batch, StagesTableQuotesAsRfc4180AndGivesEachStageItsStatus) {
  // A list entry holding a comma and a cultivar name holding a double quote check the quoting. The
  // name becomes "a,b.txt" in quotes, and CV"30 becomes "CV""30", its quote doubled.
  std::map<std::string, std::string> files = {
      {"run.txt", "a,b.txt\nemerged.txt\n"},
      {"a,b.txt",
       testing::runInputText(
           {{"weatherFile", "weather.txt"}, {"cultivarName", "CV\"30"}, {"paramOption", "-88"}})},
      {"emerged.txt", testing::runInputText({{"weatherFile", "weather.txt"},
                                             {"plantingDoy", "-99"},
                                             {"emergenceDoy", "140"},
                                             {"outputSwitch", "0"}})},
      {"weather.txt", testing::constantWeather(30, 15)}};
  const BatchRun run = batch(files, {"--stages", "stages.csv", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& csv = run.files.files.at("stages.csv");
  // The header is everything up to the first CR LF. Each of the ten stages, planting through r7,
  // gets a doy, a date and a status column, and the failures column comes last.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "position,input_file,weather_file,site,latitude,cultivar,maturity_group,stem_type,"
            "param_option,planting_doy,planting_date,planting_status,radicle_doy,radicle_date,"
            "radicle_status,emergence_doy,emergence_date,emergence_status,v0_doy,v0_date,"
            "v0_status,unifoliate_doy,unifoliate_date,unifoliate_status,r0_doy,r0_date,r0_status,"
            "r1_doy,r1_date,r1_status,r35_doy,r35_date,r35_status,r5_doy,r5_date,r5_status,"
            "r7_doy,r7_date,r7_status,failures");
  // planting on day 130 of 2007 is 10 May; under S3 with R1Rmax 0, R1 is
  // dated on the last record without being reached, and R1 to R5 and R1 to
  // R7 count no record
  EXPECT_NE(csv.find("\r\n1,\"a,b.txt\",weather.txt,TESTSITE,40,\"CV\"\"30\",3,2,-88,130,"
                     "2007-05-10,reached,132,2007-05-12,reached,134,2007-05-14,reached,136,"
                     "2007-05-16,reached,138,2007-05-18,reached,150,2007-05-30,reached,365,"
                     "2007-12-31,not_reached,,,not_dated,,,not_dated,,,not_dated,\r\n"),
            std::string::npos)
      << csv;
  // no planting date: planting and radicle empty; emergence on day 140, 20 May
  EXPECT_NE(csv.find("\r\n2,emerged.txt,weather.txt,TESTSITE,40,CV-30,3,2,-99,,,not_dated,,,"
                     "not_dated,140,2007-05-20,reached,"),
            std::string::npos)
      << csv;
  // Neither run failed, so the last row's failures cell is empty and the table ends in a comma and
  // CR LF.
  EXPECT_EQ(csv.substr(csv.size() - 3), ",\r\n");  // no failure messages
}

// The cells of one row of a CSV table without quoted fields, its CR dropped.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> found;
  // The last character, the CR, is dropped before splitting. getline yields no field after a
  // trailing comma, so one empty cell is added then. For example, "1,a,\r" gives "1", "a" and ""
  // (three cells), while an empty middle cell as in "1,,a" is kept by getline itself.
  std::istringstream row(line.substr(0, line.size() - 1));
  for (std::string c; std::getline(row, c, ',');) found.push_back(c);
  if (line.size() > 1 && line[line.size() - 2] == ',') found.emplace_back();
  return found;
}

TEST(Batch, DailyTableReadsBackAsTheSeasonsSeriesAndTheWeatherExactly) {
  std::map<std::string, std::string> files = examples();
  // Every example run writes 365 daily rows. Each row is compared with the model's own series and
  // the weather it read.
  const BatchRun run = batch(files, {"--daily", "daily.csv", "--quiet"});
  ASSERT_EQ(run.status, 0);
  std::istringstream csv(run.files.files.at("daily.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  EXPECT_EQ(line,
            "position,input_file,doy,date,tmax_c,tmin_c,tmean_c,hypocotyl_length_cm,"
            "node_temperature_factor,r1_r5_progress,v_stage\r");
  // the series of each run as the model computes them, and the weather it read
  MemoryFileSystem memory;
  memory.files = files;
  std::istringstream in;
  std::ostringstream out, err;
  std::vector<RunOutcome> runs;
  std::vector<WeatherReading> weather;
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"}) {
    // The runs are repeated here with an empty input stream and the same fixed time as the batch.
    // They are stored in list order, so a row's position minus 1 finds its run.
    runs.push_back(doRun(name, {in, out, err}, memory, testing::fixedTime));
    weather.push_back(loadWeather(memory, runs.back().input.weatherFile));
  }
  int rows = 0;
  while (std::getline(csv, line)) {
    ASSERT_EQ(line.back(), '\r');
    const std::vector<std::string> cell = cells(line);
    ASSERT_EQ(cell.size(), 11u) << line;
    const int position = std::stoi(cell[0]);
    const int day = std::stoi(cell[2]);
    // Days restart at 1 for each run: row 365 (counting from 0) is day 1 of the second run.
    EXPECT_EQ(day, rows % 365 + 1);
    const RunOutcome& completed = runs.at(position - 1);
    // The weather of day d is days[d - 1], while the season series below are indexed by d itself.
    // Index 0 of each series is therefore never compared.
    const WeatherDay& rec = weather.at(position - 1).weather.days[day - 1];
    EXPECT_EQ(cell[3], isoDate(rec.year, rec.month, rec.day)) << line;
    // Exact equality means each printed number must read back to the very double it came from.
    EXPECT_EQ(std::strtod(cell[4].c_str(), nullptr), rec.tmax) << line;
    EXPECT_EQ(std::strtod(cell[5].c_str(), nullptr), rec.tmin) << line;
    EXPECT_EQ(std::strtod(cell[6].c_str(), nullptr), rec.tmean) << line;
    const Season& season = completed.model.season;
    EXPECT_EQ(std::strtod(cell[7].c_str(), nullptr), season.hcLengthSeries[day]) << line;
    EXPECT_EQ(std::strtod(cell[8].c_str(), nullptr), season.fTNodeSeries[day]) << line;
    EXPECT_EQ(std::strtod(cell[9].c_str(), nullptr), season.R5ProgressSeries[day]) << line;
    EXPECT_EQ(std::strtod(cell[10].c_str(), nullptr), season.vStageSeries[day]) << line;
    ++rows;
  }
  // Three runs of 365 days give 1095 rows.
  EXPECT_EQ(rows, 3 * 365);
  // New York 2015 starts on a Thursday, 1 January, 2.2 and -3.3 degC
  EXPECT_NE(run.files.files.at("daily.csv").find("\r\n1,ny_planting.txt,1,2015-01-01,"),
            std::string::npos);
}

TEST(Batch, DailyWeatherIsEmptyWhereTheFileHoldsNoRecordOfItsOwn) {
  // a weather file cut after 100 records, one whose record 3 has no calendar
  // date, and one that does not exist
  const std::string full = testing::constantWeather(30, 15);
  std::size_t cut = 0;
  // Skipping the 4 header lines and 100 records puts cut just past record 100. short_wx.txt thus
  // ends after 100 days, and absent_wx.txt is never created.
  for (int line = 0; line < 4 + 100; ++line) cut = full.find('\n', cut) + 1;  // header: 4 lines
  std::string undated = full;
  const std::size_t third = undated.find("2007 3 1 3");
  ASSERT_NE(third, std::string::npos);
  // The 10 replaced characters are exactly the found text, so only record 3's date fields change
  // and its temperatures stay.
  undated.replace(third, 10, "2007 3 13 3");
  const std::map<std::string, std::string> files = {
      {"run.txt", "short.txt undated.txt absent.txt"},
      {"short.txt", testing::runInputText({{"weatherFile", "short_wx.txt"}})},
      {"undated.txt", testing::runInputText({{"weatherFile", "undated_wx.txt"}})},
      {"absent.txt", testing::runInputText({{"weatherFile", "absent_wx.txt"}})},
      {"short_wx.txt", full.substr(0, cut)},
      {"undated_wx.txt", undated}};
  const BatchRun run = batch(files, {"--daily", "daily.csv", "--quiet"});
  std::istringstream csv(run.files.files.at("daily.csv"));
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    const std::vector<std::string> cell = cells(line);
    ASSERT_EQ(cell.size(), 11u) << line;
    const int day = std::stoi(cell[2]);
    const std::vector<std::string> weather(cell.begin() + 3, cell.begin() + 7);
    const std::vector<std::string> none(4, "");
    if (cell[1] == "short.txt" && day <= 100) {
      const CalendarDate date = *dateOfDayOfYear(2007, day);
      // Each of the first 100 days carries its 2007 date, the temperatures 30 and 15, and their
      // mean 22.5.
      EXPECT_EQ(weather,
                (std::vector<std::string>{isoDate(2007, date.month, date.day), "30", "15", "22.5"}))
          << line;
    } else if (cell[1] == "undated.txt" && day == 3) {
      // Record 3 keeps its temperatures but its date cell is empty.
      EXPECT_EQ(weather, (std::vector<std::string>{"", "30", "15", "22.5"})) << line;
    } else if (cell[1] == "undated.txt") {
      EXPECT_NE(weather[0], "") << line;
    } else {
      // Days past the end of the short file, and every day of the run whose weather is absent,
      // have all four weather cells empty.
      EXPECT_EQ(weather, none) << line;
    }
  }
}

// In a season across the year's end each row has its calendar date and day
// of year, and the weather of that date.
TEST(Batch, DailyTableOfASeasonAcrossTheYearsEnd) {
  const std::string first = testing::constantWeather(30, 15, "TESTSITE", "40.00", 2007);
  const std::string second = testing::constantWeather(20, 10, "TESTSITE", "40.00", 2008);
  std::size_t records = 0;
  // The 2008 file is joined without its 4 header lines, so one file holds 2007 and then 2008
  // records.
  for (int line = 0; line < 4; ++line) records = second.find('\n', records) + 1;
  const std::map<std::string, std::string> files = {
      {"run.txt", "a.txt"},
      {"a.txt", testing::runInputText({{"weatherFile", "wx.txt"}, {"plantingDoy", "250"}})},
      {"wx.txt", first + second.substr(records)}};
  const BatchRun run =
      batch(files, {"--daily", "daily.csv", "--quiet", "--season-start", "2007-07-01"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream csv(run.files.files.at("daily.csv"));
  std::string line;
  std::getline(csv, line);
  CalendarDate expected{2007, 7, 1};
  int rows = 0;
  while (std::getline(csv, line)) {
    const std::vector<std::string> cell = cells(line);
    ASSERT_EQ(cell.size(), 11u) << line;
    // The expected date walks one day per row, checking day of year and date. When dateOfDayOfYear
    // yields nothing past the year's last day, the walk moves to 1 January of the next year.
    EXPECT_EQ(cell[2], std::to_string(*dayOfYear(expected))) << line;
    EXPECT_EQ(cell[3], isoDate(expected.year, expected.month, expected.day)) << line;
    // The 2007 records have tmax 30 and the 2008 ones 20, so the cell shows which year's record
    // each row took.
    EXPECT_EQ(cell[4], expected.year == 2007 ? "30" : "20") << line;
    ++rows;
    const std::optional<CalendarDate> next =
        dateOfDayOfYear(expected.year, *dayOfYear(expected) + 1);
    expected = next ? *next : CalendarDate{expected.year + 1, 1, 1};
  }
  EXPECT_EQ(rows, 365);
  // 365 rows from 2007-07-01 end on 2008-06-29 because 2008 has a 29 February. The walk, one step
  // past the last row, rests on 2008-06-30.
  EXPECT_EQ(isoDate(expected.year, expected.month, expected.day), "2008-06-30");
}

TEST(Batch, ArgumentMistakesAndTablesThatCannotBeWrittenStopBeforeAnyRun) {
  // The cases are an option without its value, an unknown option, an empty value, an empty value
  // after "=", a bare word, and a value given to a switch.
  const std::vector<std::string> mistakes[] = {{"--stages"}, {"--verbose"}, {"--daily", ""},
                                               {"--list="},  {"run.txt"},   {"--quiet=maybe"}};
  for (const std::vector<std::string>& arguments : mistakes) {
    SCOPED_TRACE(arguments.back());
    const BatchRun run = batch(examples(), arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // rfind from position 0 is a starts-with test.
    EXPECT_EQ(run.err.rfind("tarven-batch: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\nUsage: tarven-batch [OPTIONS]\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.files.files.count("ny_planting.out"), 0u);  // no run was made
  }

  testing::ReadOnlyFiles readOnly;
  readOnly.files = examples();
  std::istringstream in;
  std::ostringstream out, err;
  // A table that cannot be opened for writing also gives status 2 with nothing on standard output.
  // The reason comes from the file system's error text.
  EXPECT_EQ(batchMain({"--stages", "s.csv"}, {in, out, err}, readOnly, testing::fixedTime), 2);
  EXPECT_EQ(err.str(), "tarven-batch: cannot write s.csv: Permission denied\n");
  EXPECT_EQ(out.str(), "");
}

// A progress line on a terminal: the list's names counted first, one line
// per run on a clock that moves a second at each look, and the failure
// messages of a run on lines of their own.
TEST(Batch, ProgressLineOnATerminal) {
  std::map<std::string, std::string> files = examples();
  files["run.txt"] = "absent.txt ny_planting.txt ny_emergence.txt seattle_s3.txt";
  MemoryFileSystem memory;
  memory.files = files;
  BatchOptions options;
  options.quiet = true;
  options.progress = true;
  options.countRuns = true;
  double now = 0;
  // Each look at the clock adds one second, so each run seems to take one second.
  options.progressClock = [&now] { return now += 1; };
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(runBatch(options, {in, out, err}, memory, testing::fixedTime), 1);
  // The failure messages of absent.txt come before any progress line, then a newline. The last
  // line shows 4 runs in 5 seconds, 0.80 runs/s, and its trailing spaces cover the longer text
  // before it.
  EXPECT_EQ(err.str(),
            "Input file could not open!"
            "File *** could not open!File *** could not open!File *** could not open!"
            "File *** could not open!File *** could not open!File *** could not open!"
            "File *** could not open!"
            "\n1 of 4 runs, 1.00 runs/s, 0:03 left"
            "\r2 of 4 runs, 1.00 runs/s, 0:02 left"
            "\r3 of 4 runs, 1.00 runs/s, 0:01 left"
            "\r4 of 4 runs, 1.00 runs/s, 0:00 left"
            "\r4 runs, 0.80 runs/s, 0:05 in all   \n");
  // without counting (a list read from a pipe) the line has no total
  options.countRuns = false;
  // Clock and buffer are reset. The single run takes two looks, 2 seconds, so the final line shows
  // 0.50 runs/s.
  now = 0;
  err.str("");
  memory.files["run.txt"] = "ny_planting.txt";
  EXPECT_EQ(runBatch(options, {in, out, err}, memory, testing::fixedTime), 0);
  EXPECT_EQ(err.str(), "\r1 run, 1.00 runs/s\r1 run, 0.50 runs/s, 0:02 in all\n");
}

}  // namespace
}  // namespace tarven
