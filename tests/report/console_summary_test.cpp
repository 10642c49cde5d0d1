// The console summary of a run, byte for byte: header lines, the way the
// simulation started and the stage table.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/report.h"
#include "support/given_dates.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

// Prints into a string stream, so each test compares the whole summary byte for byte. The date
// line comes from testing::fixedTime(), which the expected texts show as "Wed Oct  7 14:03:09
// 2009". The stage calendar is passed through testing::withGivenDates together with the run input.
std::string summaryOf(const std::string& inputFileName, const RunInput& in, const Season& season) {
  std::ostringstream out;
  printConsoleSummary(out, inputFileName, in, testing::withGivenDates(in, season),
                      testing::fixedTime());
  return out.str();
}

// The run of the worked example: planted on day 130 of 2007.
void workedExample(RunInput& in, Season& season) {
  // Only the years of the planting and emergence entries are set in the calendar below. The day of
  // year, month and day printed for those two rows come from these run input fields, as the
  // expected rows "130 5/10/2007" and "137 5/17/2007" show.
  in.weatherFile = "wx2007.txt";
  // A switch of 1 is the only value that shows the output file name; 0, 2 and -99 all print NONE,
  // as OutputFileShownOnlyWhenTheSwitchIsOne checks.
  in.outputSwitch = 1;
  in.outputFile = "run01.out";
  in.cultivarName = "CV-30";
  // Printed with one decimal as "3.0", and the depth of 4.0 as "4.0 cm".
  in.maturityGroup = 3.0f;
  in.plantingDepth = 4.0;
  in.plantingDoy = 130;
  in.plantingMonth = 5;
  in.plantingDay = 10;
  in.emergenceDoy = 137;
  in.emergenceMonth = 5;
  in.emergenceDay = 17;
  // Site name and latitude; the latitude is printed with two decimals, so 40.82 stays "40.82" and
  // -12.5 in the next test becomes "-12.50".
  season.header = {"FIELD7", 40.82};
  StageCalendar& cal = season.calendar;
  cal.planting.year = 2007;
  cal.emergence.year = 2007;
  // Each stage entry reads {day of year, month, day, year}, in the order the table row prints
  // them: 142 gives "142          5/22/2007".
  cal.unifoliate = {142, 5, 22, 2007};
  cal.r1 = {185, 7, 4, 2007};
  cal.r35 = {212, 7, 31, 2007};
  cal.r5 = {225, 8, 13, 2007};
  cal.r7 = {262, 9, 19, 2007};
}

TEST(ConsoleSummaryTest, RunFromPlanting) {
  RunInput in;
  Season season;
  workedExample(in, season);
  // The labels are not uniform: "Weather File   :" and "Planting_Depth :" have no space before the
  // tab, unlike the others. Each table row is the day of year followed by ten spaces, with no
  // column alignment, so a two-digit day shifts the date left.
  EXPECT_EQ(summaryOf("run01.txt", in, season),
            "\n"
            "Wed Oct  7 14:03:09 2009\n"
            "\n"
            "Input File     : \trun01.txt\n"
            "Weather File   :\twx2007.txt\n"
            "Output File    : \trun01.out\n"
            "Site           : \tFIELD7\n"
            "Latitude       : \t40.82\n"
            "Cultivar Name  : \tCV-30\n"
            "Maturity Group : \t3.0\n"
            "Year           : \t2007\n"
            "Sim. Start     : \tPlanting\n"
            "Planting_Depth :\t4.0 cm\n"
            "\n"
            "\n"
            "Soybean Development:\n"
            "--------------------------------------------------------\n"
            "Stage               Day of Year     Date (MO/DD/YYY)\n"
            "--------------------------------------------------------\n"
            "Planting               130          5/10/2007\n"
            "Emergence              137          5/17/2007\n"
            "Unifoliate             142          5/22/2007\n"
            "R1 (First flower)      185          7/4/2007\n"
            "R3.5 (Mid. pod elong.) 212          7/31/2007\n"
            "R5 (Beg. seed)         225          8/13/2007\n"
            "R7 (Phys. mat.)        262          9/19/2007\n"
            "--------------------------------------------------------\n"
            "\n"
            "See output file (.out) for detail V-Stage Simulation\n"
            "\n"
            "\n");
}

// A run from a given emergence date: no depth line and no planting row; no
// output file; a southern site; a two-digit day of year; R7 never reached.
TEST(ConsoleSummaryTest, RunFromEmergence) {
  RunInput in;
  in.weatherFile = "SOUTH_2015.txt";
  in.outputSwitch = 0;
  // A file name is given but the switch is 0, so the summary still shows NONE.
  in.outputFile = "south.out";
  in.cultivarName = "EARLY-1";
  in.maturityGroup = 0.5f;
  in.plantingDepth = 3.0;
  // All three planting fields at -99 mean no planting date. The run therefore starts at Emergence,
  // and both the Planting_Depth line and the Planting row are left out.
  in.plantingDoy = -99;
  in.plantingMonth = -99;
  in.plantingDay = -99;
  in.emergenceDoy = 95;
  in.emergenceMonth = 4;
  in.emergenceDay = 5;
  Season season;
  season.header = {"PAMPA", -12.5};
  StageCalendar& cal = season.calendar;
  // The planting entry and R7 keep their default values; R7 then prints as "0          0/0/0".
  cal.emergence.year = 2015;
  cal.unifoliate = {101, 4, 11, 2015};
  cal.r1 = {160, 6, 9, 2015};
  cal.r35 = {190, 7, 9, 2015};
  cal.r5 = {205, 7, 24, 2015};
  EXPECT_EQ(summaryOf("south.txt", in, season),
            "\n"
            "Wed Oct  7 14:03:09 2009\n"
            "\n"
            "Input File     : \tsouth.txt\n"
            "Weather File   :\tSOUTH_2015.txt\n"
            "Output File    : \tNONE\n"
            "Site           : \tPAMPA\n"
            "Latitude       : \t-12.50\n"
            "Cultivar Name  : \tEARLY-1\n"
            "Maturity Group : \t0.5\n"
            "Year           : \t2015\n"
            "Sim. Start     : \tEmergence\n"
            "\n"
            "\n"
            "Soybean Development:\n"
            "--------------------------------------------------------\n"
            "Stage               Day of Year     Date (MO/DD/YYY)\n"
            "--------------------------------------------------------\n"
            "Emergence              95          4/5/2015\n"
            "Unifoliate             101          4/11/2015\n"
            "R1 (First flower)      160          6/9/2015\n"
            "R3.5 (Mid. pod elong.) 190          7/9/2015\n"
            "R5 (Beg. seed)         205          7/24/2015\n"
            "R7 (Phys. mat.)        0          0/0/0\n"
            "--------------------------------------------------------\n"
            "\n"
            "See output file (.out) for detail V-Stage Simulation\n"
            "\n"
            "\n");
}

// Returns the summary's line that starts with `start`, or "(none)".
std::string lineStartingWith(const std::string& text, const std::string& start) {
  // The search includes the preceding newline, so only a match at the start of a line counts. The
  // summary itself begins with "\n", so its first line can still be found.
  const std::size_t at = text.find("\n" + start);
  if (at == std::string::npos) return "(none)";
  // If no newline follows, find returns npos and the length argument becomes very large; substr
  // clamps it and returns the rest of the text.
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(ConsoleSummaryTest, OutputFileShownOnlyWhenTheSwitchIsOne) {
  const struct {
    int outputSwitch;
    const char* shown;
  } cases[] = {{1, "run01.out"}, {0, "NONE"}, {2, "NONE"}, {-99, "NONE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("outputSwitch " + std::to_string(c.outputSwitch));
    RunInput in;
    Season season;
    workedExample(in, season);
    in.outputSwitch = c.outputSwitch;
    const std::string summary = summaryOf("run01.txt", in, season);
    EXPECT_EQ(lineStartingWith(summary, "Output File"),
              std::string("Output File    : \t") + c.shown);
    // The closing hint about the .out file appears whatever the switch is.
    EXPECT_NE(summary.find("\nSee output file (.out) for detail V-Stage Simulation\n"),
              std::string::npos);
  }
}

// A planting date is given by its day of year, or by its month and day
// together; only then do the depth line and the planting row appear.
TEST(ConsoleSummaryTest, PlantingGivenByDayOfYearOrByMonthAndDay) {
  // Only -99 marks a missing field: zeros count as given, as the third case shows. A month given
  // without a day, or a day without a month, does not count.
  const struct {
    int doy, month, day;
    bool planting;
    const char* plantingRow;
  } cases[] = {
      {130, -99, -99, true, "Planting               130          -99/-99/2007"},
      {-99, 5, 10, true, "Planting               -99          5/10/2007"},
      {0, 0, 0, true, "Planting               0          0/0/2007"},
      {-99, 5, -99, false, "(none)"},
      {-99, -99, 10, false, "(none)"},
      {-99, -99, -99, false, "(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("planting " + std::to_string(c.doy) + " " + std::to_string(c.month) + " " +
                 std::to_string(c.day));
    RunInput in;
    Season season;
    workedExample(in, season);
    in.plantingDoy = c.doy;
    in.plantingMonth = c.month;
    in.plantingDay = c.day;
    // A depth with a non-zero decimal, so the one-decimal form "2.5 cm" is visible.
    in.plantingDepth = 2.5;
    const std::string summary = summaryOf("run01.txt", in, season);
    EXPECT_EQ(lineStartingWith(summary, "Sim. Start"),
              std::string("Sim. Start     : \t") + (c.planting ? "Planting" : "Emergence"));
    EXPECT_EQ(lineStartingWith(summary, "Planting_Depth"),
              c.planting ? "Planting_Depth :\t2.5 cm" : "(none)");
    // The trailing space keeps this from matching the "Planting_Depth" line.
    EXPECT_EQ(lineStartingWith(summary, "Planting "), c.plantingRow);
    // The emergence row stays the same in every case.
    EXPECT_EQ(lineStartingWith(summary, "Emergence "),
              "Emergence              137          5/17/2007");
  }
}

// The date line is the fixed asctime form, day of month padded to two places.
TEST(ConsoleSummaryTest, DateLine) {
  // The weekday is supplied directly because asctimeText prints tm_wday as it is set.
  const struct {
    int year, month, mday, wday, hour, minute, second;
    const char* text;
  } cases[] = {
      {2009, 10, 7, 3, 14, 3, 9, "Wed Oct  7 14:03:09 2009\n"},
      {2024, 2, 29, 4, 0, 0, 0, "Thu Feb 29 00:00:00 2024\n"},
      {1999, 12, 31, 5, 23, 59, 59, "Fri Dec 31 23:59:59 1999\n"},
      {2026, 1, 4, 0, 9, 5, 1, "Sun Jan  4 09:05:01 2026\n"},
  };
  for (const auto& c : cases) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0.
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.mday;
    t.tm_wday = c.wday;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    // A one-digit day of month is padded with a space, as in "Oct  7" and "Jan  4".
    EXPECT_EQ(asctimeText(t), c.text);
  }
}

}  // namespace
}  // namespace tarven
