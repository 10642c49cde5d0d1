// The output file of one run: its layout with and without a planting date,
// the number formats, the rows of the daily tables, and when it is written.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/report.h"
#include "support/given_dates.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

using testing::fixedDateLine;

// Every output file begins with these lines. The whole-program tests compare a file's first
// banner.size() bytes against them to confirm the program wrote it.
const std::string banner =
    "****************************************************\n"
    "                    TARVEN V 2.0                    \n"
    "       TARVEN VERSION 2.0                           \n"
    "                    O U T P U T                     \n"
    "****************************************************\n";

// The lines after the date line that identify the run of a Report.
const std::string identification =
    "\n"
    "Input File           :\trun01.txt\n"
    "Weather File         :\twx2007.txt\n"
    "Site                 :\tFIELD7\n"
    "Latitude             :\t40.82\n"
    "Cultivar Name        :\tCV-30\n"
    "Maturity Group       :\t3.0\n"
    "Year                 :\t2007\n";

// The stage rows of a Report after the Planting row.
const std::string stageRows =
    "Emergence            \t137\t5/17/2007\n"
    "Unifoliate           \t142\t5/22/2007\n"
    "R1 (First flower)   \t185\t7/4/2007\n"
    "R3.5 (Mid. pod )     \t212\t7/31/2007\n"
    "R5 (Beg. Seed)       \t225\t8/13/2007\n"
    "R7 (Phys. Mat.)      \t262\t9/19/2007\n";

// A finished run: planting on day 130 of 2007 at 4 cm, radicle on day 133,
// emergence on day 137, unifoliate 142, R1 185, R3.5 212, R5 225, R7 262.
struct Report {
  std::string inputFileName = "run01.txt";
  RunInput in;
  Season season;

  Report() {
    in.weatherFile = "wx2007.txt";
    in.cultivarName = "CV-30";
    in.maturityGroup = 3;
    in.plantingDepth = 4;
    in.plantingDoy = 130, in.plantingMonth = 5, in.plantingDay = 10;
    in.emergenceDoy = 137, in.emergenceMonth = 5, in.emergenceDay = 17;
    // Printed with two decimals as "40.82".
    season.header = {"FIELD7", 40.8167};
    StageCalendar& cal = season.calendar;
    cal.planting.year = 2007;
    cal.emergence.year = 2007;
    cal.radicle = {133, 5, 13, 2007};
    cal.unifoliate = {142, 5, 22, 2007};
    cal.r1 = {185, 7, 4, 2007};
    cal.r35 = {212, 7, 31, 2007};
    cal.r5 = {225, 8, 13, 2007};
    cal.r7 = {262, 9, 19, 2007};
    // The two series are indexed by day of year. The day 133 value of 0.04 prints as "0.0" at one
    // decimal. Day 140 (6.5) is never printed, because hypocotyl rows stop two days after
    // emergence (137 + 2 = 139).
    const double lengths[] = {0.04, 1.3, 2.3, 3.4, 4.5, 5.4, 6.1, 6.5};
    for (int d = 133; d <= 140; ++d) season.hcLengthSeries[d] = lengths[d - 133];
    // V-stages print with two decimals, so 1.5249 gives 1.52 and 17.356 gives 17.36. V-stage rows
    // run from the emergence day to the R7 day, which is 262 here.
    season.vStageSeries[142] = 1.0;
    season.vStageSeries[143] = 1.5249;
    season.vStageSeries[144] = 2.0;
    season.vStageSeries[262] = 17.356;
  }
  // Marks all three planting fields -99, clears the planting year and the radicle entry, and
  // zeroes the hypocotyl lengths. The file then has no depth line, no Planting row and no
  // EMERGENCE_SIMULATION section.
  void withoutPlanting() {
    in.plantingDoy = in.plantingMonth = in.plantingDay = -99;
    season.calendar.planting.year = 0;
    season.calendar.radicle = {};
    season.hcLengthSeries.fill(0);
  }
  std::string text() const {
    std::ostringstream file;
    // The date line comes from testing::fixedTime() and matches fixedDateLine.
    writeOutputFile(file, inputFileName, in, testing::withGivenDates(in, season),
                    testing::fixedTime());
    return file.str();
  }
};

// The text between two markers of a report (both excluded).
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const auto start = text.find(from);
  // A missing marker returns a note naming it, so a failing comparison shows which marker was
  // absent.
  if (start == std::string::npos) return "<no " + from + ">";
  const auto begin = start + from.size();
  // The end marker is searched only after the start marker, so an earlier occurrence of it cannot
  // cut the text short.
  const auto end = text.find(to, begin);
  if (end == std::string::npos) return "<no " + to + ">";
  return text.substr(begin, end - begin);
}

TEST(OutputFile, ListsStagesHypocotylLengthsAndVStagesOfAPlantedRun) {
  const Report r;
  // Hypocotyl rows run from the radicle day 133 to 139 (emergence 137 + 2). V-stage rows cover
  // days 142 to 262, but only the days that hold a value.
  EXPECT_EQ(r.text(), banner + fixedDateLine + identification +
                          "Sim. Start           :\tPlanting\n"
                          "Planting_Depth_(cm)  :\t4.0\n"
                          "\n"
                          "MAIN_STAGES           \tDOY\tDate (MO/DD/YYY)\n"
                          "Planting                130\t5/10/2007\n" +
                          stageRows +
                          "\n"
                          "\n"
                          "EMERGENCE_SIMULATION\n"
                          "\n"
                          "Radicle_Appereance:\n"
                          "DOY\tMO\tDA\tYR\n"
                          "133\t5\t13\t2007\n"
                          "\n"
                          "Hypocotyl_Elongation:\n"
                          "DOY\tHCLength_(cm)\n"
                          "133\t0.0\n"
                          "134\t1.3\n"
                          "135\t2.3\n"
                          "136\t3.4\n"
                          "137\t4.5\n"
                          "138\t5.4\n"
                          "139\t6.1\n"
                          "\n"
                          "\n"
                          "V-STAGE_SIMULATION\n"
                          "\n"
                          "DOY\tV-Stage\n"
                          "142\t1.00\n"
                          "143\t1.52\n"
                          "144\t2.00\n"
                          "262\t17.36\n");
}

TEST(OutputFile, StartsAtEmergenceWithoutAPlantingDate) {
  Report r;
  r.withoutPlanting();
  // Otherwise the constructor's values for days 143, 144 and 262 would also be printed.
  r.season.vStageSeries.fill(0);
  r.season.vStageSeries[142] = 1.0;
  EXPECT_EQ(r.text(), banner + fixedDateLine + identification +
                          "Sim. Start           :\tEmergence\n"
                          "\n"
                          "MAIN_STAGES           \tDOY\tDate (MO/DD/YYY)\n" +
                          stageRows +
                          "\n"
                          "\n"
                          "V-STAGE_SIMULATION\n"
                          "\n"
                          "DOY\tV-Stage\n"
                          "142\t1.00\n");
}

TEST(OutputFile, APlantingDateGivenByMonthAndDayAloneCountsAsGiven) {
  Report r;
  r.in.plantingDoy = -99;
  // A month and day without a day of year still count as a planting date; clearing the month as
  // well makes the run start at Emergence.
  EXPECT_NE(r.text().find("Sim. Start           :\tPlanting\n"), std::string::npos);
  r.in.plantingMonth = -99;
  EXPECT_NE(r.text().find("Sim. Start           :\tEmergence\n"), std::string::npos);
}

TEST(OutputFile, AStageThatNeverOccurredPrintsZeros) {
  Report r;
  r.season.calendar.r35 = {};
  // An empty stage entry prints as 0 with the date 0/0/0.
  EXPECT_NE(r.text().find("\nR3.5 (Mid. pod )     \t0\t0/0/0\n"), std::string::npos);
}

TEST(OutputFile, NoVStageRowsWhenR7WasNeverReached) {
  Report r;
  // With R7 cleared, the file ends right after the V-stage header and has no rows.
  r.season.calendar.r7 = {};
  const std::string text = r.text();
  const std::string ending = "\n\nV-STAGE_SIMULATION\n\nDOY\tV-Stage\n";
  // This guards the substr below against a text shorter than the ending.
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}

TEST(OutputFile, PrintsOnlyVStagesAboveZero) {
  Report r;
  r.season.vStageSeries[143] = 0;
  r.season.vStageSeries[145] = -0.5;
  // A V-stage of 0 or below gets no row, so day 143 (set to 0) and day 145 (-0.5) do not appear.
  EXPECT_EQ(between(r.text(), "DOY\tV-Stage\n", "262\t"), "142\t1.00\n144\t2.00\n");
}

TEST(OutputFile, HypocotylRowsRunFromTheRadicleToTwoDaysAfterEmergence) {
  struct Case {
    int radicle, emergence;
    const char* rows;
  } cases[] = {
      {133, 137, "133\t0.0\n134\t1.3\n135\t2.3\n136\t3.4\n137\t4.5\n138\t5.4\n139\t6.1\n"},
      {136, 134, "136\t3.4\n"},
      {137, 134, ""},  // a radicle later than emergence plus 2
      {140, 137, ""},
  };
  for (const Case& c : cases) {
    Report r;
    r.season.calendar.radicle.doy = c.radicle;
    // The end of the hypocotyl rows follows the emergence day of the run input, not the calendar.
    r.in.emergenceDoy = c.emergence;
    EXPECT_EQ(between(r.text(), "DOY\tHCLength_(cm)\n", "\n\nV-STAGE"), c.rows)
        << c.radicle << " " << c.emergence;
  }
}

TEST(OutputFile, WritesNoRowForADayOutsideTheSeason) {
  Report end;  // emergence on the last day: the rows would run to day 367
  end.season.calendar.radicle.doy = 363;
  // Two days after day 365 would be day 367, but rows stop at 365.
  end.in.emergenceDoy = 365;
  end.season.hcLengthSeries[363] = 4.0;
  end.season.hcLengthSeries[364] = 4.4;
  end.season.hcLengthSeries[365] = 4.8;
  // With emergence on day 365, the constructor's V-stages for days 142 to 262 fall before it. With
  // R7 on day 400, only day 365 is printed.
  end.season.calendar.r7.doy = 400;
  end.season.vStageSeries[365] = 1.0;
  const std::string text = end.text();
  EXPECT_EQ(between(text, "DOY\tHCLength_(cm)\n", "\n\nV-STAGE"), "363\t4.0\n364\t4.4\n365\t4.8\n");
  EXPECT_EQ(text.substr(text.find("DOY\tV-Stage\n")), "DOY\tV-Stage\n365\t1.00\n");

  Report newYear;  // a radicle on the day after the last record
  // A radicle on day 366 is past the last day, so the section is empty.
  newYear.season.calendar.radicle.doy = 366;
  newYear.in.emergenceDoy = 365;
  EXPECT_EQ(between(newYear.text(), "DOY\tHCLength_(cm)\n", "\n\nV-STAGE"), "");

  Report early;  // an emergence before day 1 kept from the run input
  early.withoutPlanting();
  early.in.emergenceDoy = -5;
  early.season.vStageSeries.fill(0);
  early.season.vStageSeries[1] = 1.0;
  early.season.vStageSeries[2] = 1.5;
  // With emergence at -5 and R7 on day 2, V-stage rows start at day 1.
  early.season.calendar.r7.doy = 2;
  const std::string earlyText = early.text();
  EXPECT_EQ(earlyText.substr(earlyText.find("DOY\tV-Stage\n")), "DOY\tV-Stage\n1\t1.00\n2\t1.50\n");
}

TEST(OutputFile, RoundsNumbersToTheirFixedDecimals) {
  Report r;
  r.season.header.latitude = -33.006;
  // 0.25 is exact in binary, so the tie rounds to even and prints "0.2".
  r.in.maturityGroup = 0.25f;
  // Rounds up across the decimal point to "3.0".
  r.in.plantingDepth = 2.96;
  const std::string text = r.text();
  EXPECT_NE(text.find("Latitude             :\t-33.01\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Maturity Group       :\t0.2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Planting_Depth_(cm)  :\t3.0\n"), std::string::npos) << text;
}

// Whole-program runs on one constant-weather season.
struct ProgramFiles {
  MemoryFileSystem files;
  ProgramFiles() {
    // Every run in these tests uses the same weather on each day of the season.
    files.files["weather.txt"] = testing::constantWeather(25, 15);
    // The list of run input files the program reads.
    files.files["run.txt"] = "run1.txt";
  }
  void runInput(const std::string& name, const std::map<std::string, std::string>& values) {
    files.files[name] = testing::runInputText(values);
  }
};

TEST(OutputFileWriting, OnlyAnOutputSwitchOf1WritesTheFile) {
  // None of these switch values writes a file or reports an error.
  for (const char* outputSwitch : {"0", "2", "-1"}) {
    ProgramFiles p;
    p.runInput("run1.txt", {{"outputSwitch", outputSwitch}, {"outputFile", "run1.out"}});
    const testing::ProgramRun run = testing::runOnFiles(p.files, "1\n0\n");
    EXPECT_EQ(p.files.files.count("run1.out"), 0u) << outputSwitch;
    EXPECT_EQ(run.err, "") << outputSwitch;
    EXPECT_NE(run.out.find("Output File    : \tNONE\n"), std::string::npos) << outputSwitch;
  }
  ProgramFiles p;
  p.runInput("run1.txt", {{"outputSwitch", "1"}, {"outputFile", "run1.out"}});
  testing::runOnFiles(p.files, "1\n0\n");
  ASSERT_EQ(p.files.files.count("run1.out"), 1u);
  // With a switch of 1 the file exists and starts with the banner.
  EXPECT_EQ(p.files.files["run1.out"].substr(0, banner.size()), banner);
}

TEST(OutputFileWriting, ReportsAFileThatCannotBeCreatedAndGoesOn) {
  testing::ScratchFolder work;
  testing::writeText(work.path / "weather.txt", testing::constantWeather(25, 15));
  testing::writeText(work.path / "run.txt", "run1.txt run2.txt");
  testing::writeText(work.path / "run1.txt",
                     testing::runInputText({{"outputFile", "missing/run1.out"}}));
  testing::writeText(work.path / "run2.txt", testing::runInputText({{"outputFile", "run2.out"}}));
  const testing::ProgramRun run = testing::runInFolder(work.path, "1\n0\n");
  // The message is exactly this text, with no newline. The program then goes on to run2.txt and
  // exits with status 0, without creating the folder.
  EXPECT_EQ(run.err, "Output File could not open!");
  EXPECT_NE(run.out.find("Output File    : \tmissing/run1.out\n"), std::string::npos);
  EXPECT_NE(run.out.find("Input File     : \trun2.txt\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(work.path / "missing"));
  EXPECT_TRUE(std::filesystem::exists(work.path / "run2.out"));
  EXPECT_EQ(run.status, 0);
}

TEST(OutputFileWriting, ALaterRunNamingTheSameFileReplacesIt) {
  testing::ScratchFolder work;
  // The leftover is longer than any report. A '#' left in the file afterwards would show it was
  // overwritten in place rather than replaced.
  const std::string leftover(20000, '#');
  testing::writeText(work.path / "same.out", leftover);
  testing::writeText(work.path / "weather.txt", testing::constantWeather(25, 15));
  testing::writeText(work.path / "run.txt", "first.txt second.txt");
  testing::writeText(work.path / "first.txt", testing::runInputText({{"outputFile", "same.out"},
                                                                     {"cultivarName", "FIRST"}}));
  testing::writeText(work.path / "second.txt", testing::runInputText({{"outputFile", "same.out"},
                                                                      {"cultivarName", "SECOND"},
                                                                      {"plantingDoy", "-99"},
                                                                      {"emergenceDoy", "150"}}));
  const testing::ProgramRun run = testing::runInFolder(work.path, "1\n0\n");
  const std::string text = testing::readText(work.path / "same.out");
  EXPECT_EQ(text.substr(0, banner.size()), banner);
  EXPECT_NE(text.find("Cultivar Name        :\tSECOND\n"), std::string::npos);
  EXPECT_NE(text.find("Sim. Start           :\tEmergence\n"), std::string::npos);
  EXPECT_EQ(text.find("FIRST"), std::string::npos);
  EXPECT_EQ(text.find('#'), std::string::npos);
  EXPECT_EQ(run.err, "");
}

TEST(OutputFileWriting, AnEmergenceOutsideTheSeasonGivesACompleteReport) {
  // Out-of-season days, including the int extremes, must still give a complete report.
  for (const char* emergenceDoy : {"-5", "0", "366", "400", "2147483647", "-2147483648"}) {
    ProgramFiles p;
    p.runInput(
        "run1.txt",
        {{"plantingDoy", "-99"}, {"emergenceDoy", emergenceDoy}, {"outputFile", "run1.out"}});
    const testing::ProgramRun run = testing::runOnFiles(p.files, "1\n0\n");
    EXPECT_EQ(run.status, 0);
    const std::string& text = p.files.files["run1.out"];
    // The emergence row prints the given day of year followed by "-99/-99/0".
    EXPECT_NE(text.find("Emergence            \t" + std::string(emergenceDoy) + "\t-99/-99/0\n"),
              std::string::npos)
        << emergenceDoy << "\n"
        << text;
    EXPECT_NE(text.find("\n\nV-STAGE_SIMULATION\n\nDOY\tV-Stage\n"), std::string::npos);
  }
}

TEST(OutputFileWriting, APlantingAtTheEndOfTheYearReportsOnlyDaysOfTheSeason) {
  // 14 degC day of thermal time a day against a radicle threshold of 35
  struct Case {
    const char* plantingDoy;
    const char* radicleRow;
    const char* hypocotylRows;
  } cases[] = {
      {"363", "365\t12\t31\t2007", "365\t0.5\n"},  // hypocotyl 0.49 cm on day 365
      {"365", "366\t1\t1\t2008", ""},
  };
  for (const Case& c : cases) {
    ProgramFiles p;
    p.runInput("run1.txt", {{"plantingDoy", c.plantingDoy}, {"outputFile", "run1.out"}});
    const testing::ProgramRun run = testing::runOnFiles(p.files, "1\n0\n");
    EXPECT_EQ(run.status, 0);
    const std::string& text = p.files.files["run1.out"];
    EXPECT_EQ(between(text, "DOY\tMO\tDA\tYR\n", "\n"), c.radicleRow) << c.plantingDoy;
    EXPECT_EQ(between(text, "DOY\tHCLength_(cm)\n", "\n\nV-STAGE"), c.hypocotylRows)
        << c.plantingDoy << "\n"
        << text;
  }
}

}  // namespace
}  // namespace tarven
