// The input checker on small broken files: every diagnostic with its file,
// line, column and text; the files of examples/ give none.

#include "check/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/program_runner.h"

namespace tarven {
namespace {

using testing::constantWeather;
using testing::runInputText;

// `text` with line `line` (from 1) replaced.
std::string withLine(const std::string& text, int line, const std::string& replacement) {
  // withLine splits on newlines with getline and writes every line back with a "\n", so a last
  // line without one gains one. A line number of 0 or past the end replaces nothing. Numbering
  // from 1 matches the line numbers in the diagnostics: withLine(text, 7, r) replaces the line a
  // diagnostic reports as "wx.txt:7:…".
  std::istringstream in(text);
  std::string result, current;
  for (int n = 1; std::getline(in, current); ++n)
    result += (n == line ? replacement : current) + "\n";
  return result;
}

// `text` with its first `lines` lines only.
std::string firstLines(const std::string& text, int lines) {
  // firstLines stops at whichever comes first, the count or the end of the text, so asking for
  // more lines than exist gives back the whole text. firstLines(weather, 4) keeps only the 4-line
  // header of constantWeather, a weather file with no records.
  std::istringstream in(text);
  std::string result, current;
  for (int n = 1; n <= lines && std::getline(in, current); ++n) result += current + "\n";
  return result;
}

// A weather file whose record `record` (from 1) is `replacement`.
std::string weatherWithRecord(int record, const std::string& replacement) {
  return withLine(constantWeather(30, 15), record + 4, replacement);
}

// CheckRun keeps both streams and the exit status of one checkMain call. The tests can then check
// that diagnostics go to out and usage mistakes to err, and tell the statuses apart: 0 for a clean
// check or help, 1 for any diagnostic, 2 for a usage mistake.
struct CheckRun {
  std::string out, err;
  int status;
};

// check gives checkMain an in-memory file system that holds only the given files, so any name
// missing from the map cannot be opened. That is how the "absent.txt" and "--weather" cases get
// their errors. The arguments are the command line without a program name.
CheckRun check(const std::map<std::string, std::string>& files,
               const std::vector<std::string>& arguments) {
  // Each call builds its own file system from the map, so no case sees the files of another.
  MemoryFileSystem memory;
  memory.files = files;
  std::ostringstream out, err;
  const int status = checkMain(arguments, memory, out, err);
  return {out.str(), err.str(), status};
}

// A run input that names weather.txt, with the given values.
std::map<std::string, std::string> runWith(const std::map<std::string, std::string>& values) {
  // The run input from runInputText names weather.txt, so a constant weather file is supplied
  // under that name. Without it, every case would also carry the "weather file cannot be opened"
  // error. The map sets the values of the named fields and leaves the rest as runInputText writes
  // them.
  return {{"run01.txt", runInputText(values)}, {"weather.txt", constantWeather(30, 15)}};
}

// Case.expected is compared with the whole output, so it must end with the summary line. A case
// with warnings and no errors still expects status 1, and only a clean check expects 0.
struct Case {
  const char* what;
  std::map<std::string, std::string> files;
  std::vector<std::string> arguments;
  std::string expected;  // every line the checker prints
  int status;
};

// All cases of a test run in one loop, so each failure is labelled with c.what. EXPECT lets the
// later cases run after a mismatch. An empty err in every case shows that diagnostics go to the
// output stream only.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const CheckRun run = check(c.files, c.arguments);
    EXPECT_EQ(run.out, c.expected) << c.what;
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

// With no arguments, checkMain reads run.txt as the run list. It then checks the run input named
// in that list and the weather file that run input names: 3 files. Naming the two files instead
// leaves out the list: 2 files.
TEST(Check, CompleteFilesGiveNoDiagnostic) {
  expectCases({
      {"run list",
       {{"run.txt", "run01.txt\n"},
        {"run01.txt", runInputText({})},
        {"weather.txt", constantWeather(30, 15)}},
       {},
       "3 files checked, 0 errors, 0 warnings\n",
       0},
      {"named files",
       runWith({}),
       {"run01.txt", "weather.txt"},
       "2 files checked, 0 errors, 0 warnings\n",
       0},
  });
}

// The run input written by runInputText has one value per line, line n
// holding value n in file order after its label words (label1 to label77,
// each followed by a blank).
TEST(Check, RunInputErrors) {
  // complete is the run input with its written values, used as it stands or cut short with
  // firstLines.
  const std::string complete = runInputText({});
  // The counts in these messages trace the value order. plantingDoy, token 9, "and the 64 later
  // values" means 65 values from token 9 on. The empty file leaves weatherFile (token 3) and 65
  // later, so 66 values in all. nodeEndRate, token 143, is the last and leaves none after it.
  expectCases({
      {"a word where a whole number is due",
       runWith({{"plantingDoy", "May10"}}),
       {"run01.txt"},
       "run01.txt:2:36: error: token 9 (plantingDoy) should be a whole number but is 'May10'; "
       "reading stops here, leaving plantingDoy and the 64 later values at their reset values\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a word where a real is due",
       runWith({{"nodeEndRate", "fast"}}),
       {"run01.txt"},
       "run01.txt:66:1: error: token 143 (nodeEndRate) should be a real number but is 'fast'; "
       "reading stops here, leaving nodeEndRate at its reset value\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a whole number too large",
       runWith({{"stemType", "99999999999"}}),
       {"run01.txt"},
       "run01.txt:13:1: error: token 31 (stemType) '99999999999' is too large for a whole "
       "number; reading stops here, leaving stemType and the 53 later values at their reset "
       "values\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"the file ends early",
       {{"run01.txt", firstLines(complete, 56)}, {"weather.txt", constantWeather(30, 15)}},
       {"run01.txt"},
       "run01.txt:56:12: error: the file ends after token 119 of 143, leaving photoSwitchR0 "
       "(token 124) and the 9 later values at their reset values\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"an empty file",
       {{"run01.txt", "\n"}},
       {"--run-input", "run01.txt"},
       "run01.txt:1:1: error: the file is empty, leaving weatherFile (token 3) and the 65 later "
       "values at their reset values\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a weather file that cannot be opened",
       {{"run01.txt", complete}},
       {"run01.txt"},
       "run01.txt:1:15: error: weather file 'weather.txt' cannot be opened; every weather pass "
       "of the run reports \"File *** could not open!\"\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a named file that cannot be opened",
       {},
       {"absent.txt"},
       "absent.txt:1:1: error: cannot open this file\n0 files checked, 1 error, 0 warnings\n",
       1},
      {"no run list",
       {},
       {},
       "run.txt:1:1: error: cannot open this run list\n0 files checked, 1 error, 0 warnings\n",
       1},
      {"a listed run input that does not exist",
       {{"run.txt", "run01.txt\n  absent.txt\n"},
        {"run01.txt", complete},
        {"weather.txt", constantWeather(30, 15)}},
       {},
       "run.txt:2:3: error: run input file 'absent.txt' does not exist or cannot be opened; its "
       "run reports \"Input file could not open!\"\n"
       "3 files checked, 1 error, 0 warnings\n",
       1},
  });
}

// In these cases the model run's warnings come first, at run01.txt:1:15 where the weather file is
// named. The field warnings follow in order of line and column. Warnings alone still give status
// 1.
TEST(Check, RunInputWarnings) {
  // "150.0": the whole-number read stops at the '.', giving a warning at 2:36. The error at 2:39
  // is three columns on, past "150", where '.0' becomes token 10. In "2.5cm", 'cm' takes the place
  // of a label word, so the next whole-number read meets the label word 'label11'.
  expectCases({
      {"a whole-number field with a fraction stops at the fraction",
       runWith({{"plantingDoy", "150.0"}}),
       {"run01.txt"},
       "run01.txt:2:36: warning: whole-number field plantingDoy is written with a fraction, "
       "'150.0': it reads as 150 and '.0' is taken as the next token\n"
       "run01.txt:2:39: error: token 10 (plantingMonth) should be a whole number but is '.0'; "
       "reading stops here, leaving plantingMonth and the 63 later values at their reset values\n"
       "1 file checked, 1 error, 1 warning\n",
       1},
      {"text glued to a number takes the place of a label word",
       runWith({{"plantingDepth", "2.5cm"}}),
       {"run01.txt"},
       "run01.txt:5:1: warning: plantingDepth is written '2.5cm': it reads as 2.5 and 'cm' is "
       "taken as the next token\n"
       "run01.txt:6:23: error: token 17 (emergenceDoy) should be a whole number but is "
       "'label11'; reading stops here, leaving emergenceDoy and the 60 later values at their "
       "reset values\n"
       "1 file checked, 1 error, 1 warning\n",
       1},
      {"a stem type that is no type, and the factor it leaves at -99",
       runWith({{"stemType", "3"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', V0, unifoliate and R0 are not "
       "reached by the last record, 12/31/2007 (day 365); the program dates them on that record "
       "all "
       "the same\n"
       "run01.txt:1:15: warning: in the weather of 'weather.txt', R3.5, R5 and R7 are dated before "
       "the start of their phases (R1 has no date, so R3.5 is counted from the first record); the "
       "dates the program gives them are not theirs\n"
       "run01.txt:13:1: warning: stemType is 3; only 1 and 2 are stem termination types, and "
       "the defaults and the decline of node appearance depend on it\n"
       "run01.txt:14:41: warning: UnifFactor is -99 and gets no default for stemType 3 under "
       "paramOption -99: the emergence to unifoliate rate is multiplied by -99\n"
       "1 file checked, 0 errors, 4 warnings\n",
       1},
      {"factors the table option leaves at -99",
       runWith({{"stemType", "0"}, {"paramOption", "2"}, {"UnifFactor", "0.5"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', R0, R5 and R7 are not reached by "
       "the last record, 12/31/2007 (day 365); the program dates them on that record all the same\n"
       "run01.txt:13:1: warning: stemType is 0; only 1 and 2 are stem termination types, and "
       "the defaults and the decline of node appearance depend on it\n"
       "run01.txt:15:1: warning: R1Factor is -99 and gets no default for stemType 0 under "
       "paramOption 2: the R0 to R1 rate is multiplied by -99\n"
       "run01.txt:16:1: warning: R5Factor is -99 and gets no default for stemType 0 under "
       "paramOption 2: the R1 to R5 rate is multiplied by -99\n"
       "run01.txt:17:1: warning: R7Factor is -99 and gets no default for stemType 0 under "
       "paramOption 2: the R1 to R7 rate is multiplied by -99\n"
       "run01.txt:20:9: warning: R0RmaxFactor is -99, which the maturity-group table option "
       "uses as it stands: R0Rmax becomes -99 x R0RmaxBase\n"
       "1 file checked, 0 errors, 6 warnings\n",
       1},
      {"photoperiod switches other than 0 or 1",
       runWith({{"photoSwitchR0", "-1"}, {"photoSwitchR7", "2"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', R7 is not reached by the last "
       "record, 12/31/2007 (day 365); the program dates it on that record all the same\n"
       "run01.txt:57:33: warning: photoSwitchR0 is -1; a photoperiod switch is 0 (off) or 1 "
       "(on), and it is not used\n"
       "run01.txt:59:1: warning: photoSwitchR7 is 2; a photoperiod switch is 0 (off) or 1 (on), "
       "and any other value stops the R1 to R7 phase\n"
       "1 file checked, 0 errors, 3 warnings\n",
       1},
      {"cardinal temperatures out of order",
       runWith({{"ToptR1", "8"}, {"TminNode", "30"}, {"ToptNode", "30"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', R3.5, R5 and R7 are dated before "
       "the start of their phases (R1 has no date, so R3.5 is counted from the first record); the "
       "dates the program gives them are not theirs\n"
       "run01.txt:38:9: warning: the cardinal temperatures of node appearance (TminNode 30, "
       "ToptNode 30, TmaxNode 40) are not in the order Tmin < Topt < Tmax\n"
       "run01.txt:41:9: warning: the cardinal temperatures of R0 to R1 (TminR1 10, ToptR1 8, "
       "TmaxR1 45) are not in the order Tmin < Topt < Tmax\n"
       "1 file checked, 0 errors, 3 warnings\n",
       1},
      {"given photoperiods out of order in S3 calibration mode",
       runWith({{"paramOption", "-88"},
                {"R35Fraction", "0.5"},
                {"PcrR5Factor", "0.6"},
                {"PcrR7Factor", "1"},
                {"PoptR7Factor", "-99"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', R1 is not reached by the last "
       "record, 12/31/2007 (day 365); the program dates it on that record all the same\n"
       "run01.txt:23:9: warning: the given photoperiods of R1 to R5 are not in the order "
       "optimum < critical: PoptBase x PoptR5Factor = 12 h, PcrBase x PcrR5Factor = 10.8 h; "
       "the phase stops from the optimum on\n"
       "run01.txt:26:9: warning: PoptR7Factor is -99, which S3 calibration mode (PcrR7Factor "
       "given) multiplies in as it stands\n"
       "1 file checked, 0 errors, 3 warnings\n",
       1},
      {"a paramOption that names no option",
       runWith({{"paramOption", "-1"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', R0, R5 and R7 are not reached by "
       "the last record, 12/31/2007 (day 365); the program dates them on that record all the same\n"
       "run01.txt:52:1: warning: paramOption -1 names no option (-99 default, -88 S3, 0 or "
       "more maturity-group table): the photoperiod thresholds stay 0\n"
       "1 file checked, 0 errors, 2 warnings\n",
       1},
      {"no planting and no emergence date",
       runWith({{"plantingDoy", "-99"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', V0, unifoliate, R0, R1, R3.5, R5 "
       "and R7 are dated before the start of their phases (emergence has no date, so V0 is counted "
       "from the first record); the dates the program gives them are not theirs\n"
       "run01.txt:2:36: warning: neither a planting date nor an emergence date is given (all "
       "six are -99)\n"
       "1 file checked, 0 errors, 2 warnings\n",
       1},
      {"days of year outside 1 to 365, with no weather record",
       runWith({{"plantingDoy", "400"}, {"emergenceDoy", "0"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', emergence, V0, unifoliate, R0, "
       "R1, R3.5, R5 and R7 are dated before the start of their phases (radicle appearance has no "
       "date, so emergence is counted from the first record); the dates the program gives them are "
       "not theirs\n"
       "run01.txt:2:36: warning: plantingDoy 400 is outside the days of year 1 to 365\n"
       "run01.txt:2:36: warning: no record of 'weather.txt' has the planting date (day of year "
       "400)\n"
       "run01.txt:6:31: warning: emergenceDoy 0 is outside the days of year 1 to 365\n"
       "1 file checked, 0 errors, 4 warnings\n",
       1},
      {"an emergence date with no weather record",
       runWith({{"plantingDoy", "-99"}, {"emergenceMonth", "2"}, {"emergenceDay", "30"}}),
       {"run01.txt"},
       "run01.txt:1:15: warning: in the weather of 'weather.txt', V0, unifoliate, R0, R1, R3.5, R5 "
       "and R7 are dated before the start of their phases (emergence has no date, so V0 is counted "
       "from the first record); the dates the program gives them are not theirs\n"
       "run01.txt:7:1: warning: no record of 'weather.txt' has the emergence date (month 2, day "
       "30)\n"
       "1 file checked, 0 errors, 2 warnings\n",
       1},
  });
}

// The weather file of constantWeather: a 4-line header, then record k on
// line k + 4: "2007 DAY MONTH DOY 0.0 30 15 15.0 10.0 5.0 3.0".
TEST(Check, WeatherErrors) {
  // Every case derives its file from this constant weather, with one line replaced or the text cut
  // short.
  const std::string weather = constantWeather(30, 15);
  expectCases({
      {"a header shorter than 27 tokens",
       {{"wx.txt", "WEATHER FILE SITE X LATITUDE 40.0\n"}},
       {"--weather", "wx.txt"},
       "wx.txt:1:34: error: the header ends after 6 of its 27 tokens: no site, latitude or "
       "record is read\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a site name of two words",
       {{"wx.txt", withLine(weather, 1, "WEATHER FILE SITE NEW YORK LATITUDE 40.00")}},
       {"wx.txt"},
       "wx.txt:1:28: error: the latitude (header token 6) should be a real number but is "
       "'LATITUDE' (a site name of two words moves it); reading stops here: no site, latitude "
       "or record is read\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a record that cannot be read",
       {{"wx.txt", weatherWithRecord(3, "2007 3 1 3 0.0 NA 15 15.0 10.0 5.0 3.0")}},
       {"wx.txt"},
       "wx.txt:7:16: error: record 3, column 6 (tmax) should be a real number but is 'NA'; "
       "reading stops here and records 3 to 365 repeat record 2\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a day of year too large for a whole number",
       {{"wx.txt", weatherWithRecord(1, "2007 1 1 1e3 0.0 30 15 15.0 10.0 5.0 3.0")}},
       {"wx.txt"},
       "wx.txt:5:11: error: record 1, column 5 (column 5) should be a real number but is 'e3'; "
       "reading stops here and every record is read as zeros\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a record number too large",
       {{"wx.txt", weatherWithRecord(2, "2007 2 1 2 0.0 1e999 15 15.0 10.0 5.0 3.0")}},
       {"wx.txt"},
       "wx.txt:6:16: error: record 2, column 6 (tmax) '1e999' is too large for a real number; "
       "reading stops here and records 2 to 365 repeat record 1\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"fewer than 365 records",
       {{"wx.txt", firstLines(weather, 4 + 200)}},
       {"wx.txt"},
       "wx.txt:204:42: error: the file holds 200 records, fewer than the 365 that every pass "
       "reads; records 201 to 365 repeat record 200\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
      {"a last record cut short",
       {{"wx.txt", firstLines(weather, 4 + 9) + "2007 10 1 10 0.0\n"}},
       {"wx.txt"},
       "wx.txt:14:17: error: record 10 ends before its column 6 (tmax); records 10 to 365 "
       "repeat record 9\n"
       "1 file checked, 1 error, 0 warnings\n",
       1},
  });
}

// The checks compare each record's day of year with the previous record's, with the calendar of
// its year and with the temperature range of -60 to 60 °C.
TEST(Check, WeatherWarnings) {
  // 2 January 2007 to 1 January 2008: no day skipped at the turn of the year
  std::string shifted = constantWeather(30, 15);
  // Erasing from the 1 January record up to the start of the 2 January record removes exactly one
  // line, so the records start on day 2.
  shifted.erase(shifted.find("2007 1 1 1 "),
                shifted.find("2007 2 1 2 ") - shifted.find("2007 1 1 1 "));
  // Appending 1 January 2008 brings the count back to 365. The expected output then holds only the
  // start-date warning: the step from day 365 of 2007 to day 1 of 2008 is not reported as going
  // back.
  shifted += "2008 1 1 1 0.0 30 15 15.0 10.0 5.0 3.0\n";
  // Record 3 set to day 2 gives two warnings, because each record is compared with the one before
  // it. Record 3 repeats day 2, and record 4 then skips from 2 to 4. Record 6, with tmax -99 and
  // tmin -61, gives three warnings, since -61 is also above -99.
  expectCases({
      {"a latitude poleward of the polar circle",
       {{"wx.txt", withLine(constantWeather(30, 15), 1, "WEATHER FILE SITE X LATITUDE -70.25")}},
       {"wx.txt"},
       "wx.txt:1:30: warning: latitude -70.25 is poleward of 66.5 degrees: near midsummer and "
       "midwinter the day lengths are those of polar day (24 h) or polar night (0 h)\n"
       "1 file checked, 0 errors, 1 warning\n",
       1},
      {"a repeated and a skipped day",
       {{"wx.txt", weatherWithRecord(3, "2007 2 1 2 0.0 30 15 15.0 10.0 5.0 3.0")}},
       {"wx.txt"},
       "wx.txt:7:10: warning: record 3: repeats day of year 2\n"
       "wx.txt:8:10: warning: record 4: skips from day of year 2 to 4\n"
       "1 file checked, 0 errors, 2 warnings\n",
       1},
      {"a day going back",
       {{"wx.txt", weatherWithRecord(3, "2007 1 1 1 0.0 30 15 15.0 10.0 5.0 3.0")}},
       {"wx.txt"},
       "wx.txt:7:10: warning: record 3: goes back from day of year 2 to 1\n"
       "wx.txt:8:10: warning: record 4: skips from day of year 1 to 4\n"
       "1 file checked, 0 errors, 2 warnings\n",
       1},
      {"month and day swapped, and a day of year the year lacks",
       {{"wx.txt", withLine(weatherWithRecord(40, "2007 2 9 40 0.0 30 15 15.0 10.0 5.0 3.0"),
                            4 + 365, "2007 31 12 366 0.0 30 15 15.0 10.0 5.0 3.0")}},
       {"wx.txt"},
       "wx.txt:44:6: warning: record 40: month 9, day 2 is not day of year 40 of 2007, which is "
       "month 2, day 9\n"
       "wx.txt:369:12: warning: record 365: skips from day of year 364 to 366\n"
       "wx.txt:369:12: warning: record 365: day of year 366 does not exist in 2007\n"
       "1 file checked, 0 errors, 3 warnings\n",
       1},
      {"tmin above tmax, and temperatures out of range",
       {{"wx.txt", withLine(weatherWithRecord(5, "2007 5 1 5 0.0 10 12.5 15.0 10.0 5.0 3.0"), 4 + 6,
                            "2007 6 1 6 0.0 -99 -61 15.0 10.0 5.0 3.0")}},
       {"wx.txt"},
       "wx.txt:9:19: warning: record 5: tmin 12.5 °C is above tmax 10 °C\n"
       "wx.txt:10:16: warning: record 6: tmax -99 °C is outside -60 to 60 °C\n"
       "wx.txt:10:20: warning: record 6: tmin -61 °C is above tmax -99 °C\n"
       "wx.txt:10:20: warning: record 6: tmin -61 °C is outside -60 to 60 °C\n"
       "1 file checked, 0 errors, 4 warnings\n",
       1},
      {"records that do not start on 1 January",
       {{"wx.txt", shifted}},
       {"wx.txt"},
       "wx.txt:5:1: warning: the records start on day of year 2 (month 1, day 2), not on 1 "
       "January; the daily series and the output file take record numbers for days of year\n"
       "1 file checked, 0 errors, 1 warning\n",
       1},
  });
}

TEST(Check, ListsTenRecordsOfAKindThenCountsTheRest) {
  // records 1 to 12 with tmin above tmax
  std::string text = firstLines(constantWeather(30, 15), 4);
  // The whole constant file is read again, and its header lines (n <= 4) are skipped because
  // firstLines has already copied them.
  std::istringstream records(constantWeather(30, 15));
  std::string line;
  for (int n = 1; std::getline(records, line); ++n) {
    if (n <= 4) continue;
    // A line number n past the header is record n - 4, the same offset as weatherWithRecord.
    const int record = n - 4;
    // The rewritten records keep their month, day and day of year, so tmax 5 and tmin 15 are the
    // only faults. Records after 12 are copied as they are.
    text += record <= 12 ? "2007 " + std::to_string(record) + " 1 " + std::to_string(record) +
                               " 0.0 5 15 15.0 10.0 5.0 3.0\n"
                         : line + "\n";
  }
  // find is used instead of a full match because the output opens with the warnings for records 1
  // to 9.
  const CheckRun run = check({{"wx.txt", text}}, {"wx.txt"});
  EXPECT_NE(run.out.find("wx.txt:14:20: warning: record 10: tmin 15 °C is above tmax 5 °C\n"
                         "wx.txt:15:20: note: 2 more records with tmin above tmax are not listed\n"
                         "1 file checked, 0 errors, 10 warnings\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.status, 1);
}

// run.txt names a.txt twice on one line, separated by spaces, yet 4 files are counted: run.txt,
// a.txt, b.txt and weather.txt. The weather file's warning comes right after a.txt, the first run
// that names it. With UnifFactor 0.5, a.txt gives only the stemType warning, where stemType 3
// alone gives four warnings in RunInputWarnings.
TEST(Check, RunListChecksEachFileOnceAndItsWeatherAfterTheFirstRunThatNamesIt) {
  std::map<std::string, std::string> files = {
      {"run.txt", "a.txt b.txt a.txt\n"},
      {"a.txt", runInputText({{"stemType", "3"}, {"UnifFactor", "0.5"}})},
      {"b.txt", runInputText({{"plantingDoy", "360"}})},
      {"weather.txt", withLine(constantWeather(30, 15), 1, "WEATHER FILE SITE X LATITUDE 80")}};
  // No arguments, so run.txt is read as the run list.
  const CheckRun run = check(files, {});
  EXPECT_EQ(run.out,
            "a.txt:13:1: warning: stemType is 3; only 1 and 2 are stem termination types, and "
            "the defaults and the decline of node appearance depend on it\n"
            "weather.txt:1:30: warning: latitude 80 is poleward of 66.5 degrees: near midsummer "
            "and midwinter the day lengths are those of polar day (24 h) or polar night (0 h)\n"
            // planted on day 360, the crop has no time to develop in the year
            "b.txt:1:15: warning: in the weather of 'weather.txt', V0, unifoliate and R0 are not "
            "reached by the last record, 12/31/2007 (day 365); the program dates them on that "
            "record all the same\n"
            "b.txt:1:15: warning: in the weather of 'weather.txt', R3.5, R5 and R7 are dated "
            "before the start of their phases (R1 has no date, so R3.5 is counted from the first "
            "record); the dates the program gives them are not theirs\n"
            "4 files checked, 0 errors, 4 warnings\n");
  // Warnings and no errors still give status 1.
  EXPECT_EQ(run.status, 1);
  // the same list given by name, or by --list with another name
  files["mylist"] = files["run.txt"];
  // The output is the same whether run.txt is the default list, named as a file, or given under
  // another name with --list.
  EXPECT_EQ(check(files, {"run.txt"}).out, run.out);
  EXPECT_EQ(check(files, {"--list", "mylist"}).out, run.out);
}

// A weather file from 1 July 2006 to 30 June 2007, every day as constantWeather's.
std::string weatherFromJuly() {
  // In a non-leap year, day 182 is 1 July. Keeping 2006's header and records 182 to 365 (184
  // days), then 2007's records 1 to 181 (to 30 June), gives 365 records in all.
  std::istringstream first(constantWeather(30, 15, "TESTSITE", "40.00", 2006));
  std::istringstream second(constantWeather(30, 15, "TESTSITE", "40.00", 2007));
  std::string text, line;
  for (int n = 1; std::getline(first, line); ++n)
    if (n <= 4 || n >= 4 + 182) text += line + "\n";
  for (int n = 1; std::getline(second, line); ++n)
    if (n > 4 && n < 4 + 182) text += line + "\n";
  return text;
}

// The model run on the run input and its weather: one warning for the stages
// not reached by the last record, one for those dated before their start,
// at the weather file's name.
TEST(Check, StagesTheRunWillNotReachInItsWeather) {
  const std::string at = "run01.txt:1:15: warning: in the weather of 'weather.txt', ";
  std::map<std::string, std::string> fromJuly = runWith({});
  // Only the weather changes. The run input keeps its planting on day 130, 10 May 2007.
  fromJuly["weather.txt"] = weatherFromJuly();
  // Planting on day 300 leaves R3.5, R5 and R7 undated by day 365. TTRadicle 1e9 is never passed,
  // so radicle appearance is dated the day after the last record. With the weather from July,
  // radicle appearance falls on day 184 of 2006, before planting on day 130 of 2007.
  expectCases({
      {"planted too late in the year for the reproductive stages",
       runWith({{"plantingDoy", "300"}}),
       {"run01.txt"},
       at + "R3.5, R5 and R7 are not reached by the last record, 12/31/2007 (day 365); the "
            "program dates them on that record all the same\n"
            "1 file checked, 0 errors, 1 warning\n",
       1},
      {"thermal time never passing TTRadicle",
       runWith({{"TTRadicle", "1e9"}}),
       {"run01.txt"},
       at +
           "radicle appearance is not reached by the last record, 12/31/2007 (day 365); the "
           "program dates it on the day after that record all the same\n" +
           at +
           "V0, unifoliate, R0, R1, R3.5, R5 and R7 are dated before the start of their phases "
           "(emergence has no date, so V0 is counted from the first record); the dates the "
           "program gives them are not theirs\n"
           "1 file checked, 0 errors, 2 warnings\n",
       1},
      // the radicle pass counts the days of year from 130 on, those of 2006 too
      {"a weather file that starts in the year before planting",
       fromJuly,
       {"run01.txt"},
       at + "radicle appearance, emergence, V0, unifoliate, R0, R1, R3.5, R5 and R7 are dated "
            "before the start of their phases (radicle appearance on 7/3/2006 (day 184) comes "
            "before planting on 5/10/2007 (day 130), where its phase starts); the dates the "
            "program gives them are not theirs\n"
            "1 file checked, 0 errors, 1 warning\n",
       1},
  });
}

// guessFileKind decides from the text alone. It still calls a header-only file weather, and a
// weather file whose two-word site name shifts every token. A run input cut to 3 lines is still a
// run input.
TEST(Check, TellsRunInputsFromWeatherFilesByContent) {
  const std::string weather = constantWeather(30, 15);
  EXPECT_EQ(guessFileKind(weather), FileKind::weather);
  EXPECT_EQ(guessFileKind(runInputText({})), FileKind::runInput);
  // a header only, and a two-word site name that moves every token
  EXPECT_EQ(guessFileKind(firstLines(weather, 4)), FileKind::weather);
  EXPECT_EQ(guessFileKind(withLine(weather, 1, "WEATHER FILE SITE NEW YORK LATITUDE 40")),
            FileKind::weather);
  // a run input cut short
  EXPECT_EQ(guessFileKind(firstLines(runInputText({}), 3)), FileKind::runInput);
  // the flags decide against the content
  const CheckRun forced = check({{"wx.txt", weather}}, {"--run-input", "wx.txt"});
  // --run-input forces wx.txt to be read as a run input despite its weather content, so the check
  // reports errors on its first line and returns 1.
  EXPECT_EQ(forced.status, 1);
  EXPECT_NE(forced.out.find("wx.txt:1:1"), std::string::npos) << forced.out;
}

// Each mistake gives status 2, nothing on out, and err starting with "tarven-check: " and holding
// the usage line. The mistakes are a misspelt flag, --list with no name, --list= with an empty
// name, and an empty file name. rfind(…, 0) == 0 tests for the prefix.
TEST(Check, UsageMistakesGoToTheErrorStream) {
  for (const std::vector<std::string>& mistake :
       {std::vector<std::string>{"--wether", "wx.txt"}, {"--list"}, {"--list="}, {"wx.txt", ""}}) {
    SCOPED_TRACE(mistake.front());
    const CheckRun run = check({}, mistake);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tarven-check: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\nUsage: tarven-check [OPTIONS] [FILE...]\n"), std::string::npos)
        << run.err;
  }
  // --help prints the usage to out with status 0, unlike the usage mistakes.
  const CheckRun help = check({}, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: tarven-check [OPTIONS] [FILE...]"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const CheckRun version = check({}, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tarven-check 2.0\n");
}

// The kind flags apply to the files named after them, and files are checked
// in the order of the command line, run lists by --list among them.
TEST(Check, KindFlagsApplyToTheFilesAfterThemInTheOrderGiven) {
  // run.txt is never read, because files are named on the command line. Its missing.txt appears in
  // no diagnostic.
  const std::map<std::string, std::string> files = {
      {"wx.txt", constantWeather(30, 15)}, {"list.txt", "absent.txt"}, {"run.txt", "missing.txt"}};
  // Order of the checks: wx.txt as the weather it is, with no diagnostic; list.txt as a run list;
  // wx.txt forced as a run input, with two errors. "--" ends the flags, so "--weather" is a file
  // name that cannot be opened. That gives 3 files checked: the failed open is not counted, as
  // with absent.txt.
  const CheckRun run =
      check(files, {"wx.txt", "--list=list.txt", "--run-input", "wx.txt", "--", "--weather"});
  EXPECT_EQ(run.status, 1);
  // wx.txt first as the weather file it is (no diagnostic), then as a run input
  EXPECT_EQ(run.out,
            "list.txt:1:1: error: run input file 'absent.txt' does not exist or cannot be "
            "opened; its run reports \"Input file could not open!\"\n"
            "wx.txt:1:14: error: weather file 'SITE' cannot be opened; every weather pass of "
            "the run reports \"File *** could not open!\"\n"
            "wx.txt:2:18: error: token 9 (plantingDoy) should be a whole number but is "
            "'ELEVATION_M'; reading stops here, leaving plantingDoy and the 64 later values at "
            "their reset values\n"
            "--weather:1:1: error: cannot open this file\n"
            "3 files checked, 4 errors, 0 warnings\n");
}

// Every regular file in the examples directory goes into memory under its bare file name. With no
// arguments, run.txt drives the check and 6 files are checked.
TEST(Check, ExamplesGiveNoDiagnostic) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(TARVEN_EXAMPLES))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = testing::readText(entry.path());
  const CheckRun run = check(files, {});
  EXPECT_EQ(run.out, "6 files checked, 0 errors, 0 warnings\n");
  EXPECT_EQ(run.status, 0);
  // every input file by name: not the run list, the outputs or the guide readme.txt
  std::vector<std::string> every;
  // The map iterates in name order. Leaving out run.txt, readme.txt and any name containing ".out"
  // leaves the 5 files that are checked by name.
  for (const auto& [name, text] : files)
    if (name != "run.txt" && name != "readme.txt" && name.find(".out") == std::string::npos)
      every.push_back(name);
  EXPECT_EQ(check(files, every).out, "5 files checked, 0 errors, 0 warnings\n");
}

}  // namespace
}  // namespace tarven
