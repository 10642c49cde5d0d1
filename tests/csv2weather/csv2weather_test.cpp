// tarven-csv2weather in memory: the weather file of examples/ again from
// data/, decimal rounding and unit conversion without binary error, the
// spans of days, and each refusal with its message and exit status.

#include "csv2weather/csv2weather.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "csv2weather/decimal.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

// The columns the converter reads; the weather column is present in the header but left empty in
// every row here.
const std::string header = "location,date,precipitation,temp_max,temp_min,wind,weather\n";

struct Outcome {
  int status = 0;
  std::string out, err;
};

// The file system is passed by reference, so a file written with -o can be read back from
// files.files afterwards.
Outcome convert(MemoryFileSystem& files, std::vector<std::string> arguments) {
  std::ostringstream out, err;
  const int status = csv2weatherMain(arguments, files, out, err);
  return {status, out.str(), err.str()};
}

// Stores the CSV as obs.csv and puts that name first, as the input file argument.
Outcome convertText(const std::string& csv, std::vector<std::string> arguments) {
  MemoryFileSystem files;
  files.files["obs.csv"] = csv;
  arguments.insert(arguments.begin(), "obs.csv");
  return convert(files, arguments);
}

// The records of a weather file, without its four header lines.
std::string records(const std::string& weather) {
  // Each pass moves at to just past the next newline, so after four passes it points at the first
  // character of the first record.
  std::size_t at = 0;
  for (int line = 0; line < 4 && at != std::string::npos; ++line) at = weather.find('\n', at) + 1;
  return weather.substr(at);
}

TEST(Csv2Weather, WritesTheExampleWeatherFilesFromTheData) {
  MemoryFileSystem files;
  // The data file is found through the examples directory, and the result must equal the
  // checked-in example byte for byte.
  files.files["obs.csv"] =
      testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / ".." / "data" /
                        "daily-weather-newyork-seattle-2012-2015.csv");
  // Each row holds the expected file, location, year, site, latitude, longitude and elevation, in
  // the order they are passed below.
  const std::vector<std::string> examples[] = {
      {"NEWYORK_2015.txt", "New York", "2015", "NEWYORK", "40.78", "-73.97", "40"},
      {"SEATTLE_2014.txt", "Seattle", "2014", "SEATTLE", "47.61", "-122.33", "56"}};
  for (const std::vector<std::string>& example : examples) {
    SCOPED_TRACE(example[0]);
    const Outcome made =
        convert(files, {"obs.csv", "--location", example[1], "--year", example[2], "--site",
                        example[3], "--latitude", example[4], "--longitude", example[5],
                        "--elevation", example[6], "-o", "made.txt"});
    // ASSERT here ends the whole test, so a failed conversion is not compared.
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "");
    // With -o the weather file goes to made.txt, and nothing is written to standard output.
    EXPECT_EQ(files.files["made.txt"],
              testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / example[0]));
  }
}

TEST(Csv2Weather, RoundsDecimalsHalfAwayFromZeroAndConvertsWind) {
  // 0.25 mm is 0.3 (its nearest double lies below); 2.25 m/s is 8.1 km/h;
  // -0.04 degC is 0.0; 1_0.55 and 5E1 are numbers as written
  const Outcome made = convertText(header +
                                       "X,2015-01-01, 0.25 ,-0.05,-0.04,2.25,\n"
                                       "X,20150102,1_0.55,5E1,+.25e1,0.125,\n",
                                   {"--location", "X", "--from", "2015-01-01", "--to", "2015-01-02",
                                    "--site", "X", "--latitude", "1"});
  ASSERT_EQ(made.status, 0) << made.err;
  // Record columns are year, day, month, day of year, precipitation, maximum, minimum, wind and
  // constant -99.0 fields. Rounding works on the written decimal, half away from zero: -0.05 gives
  // -0.1, 1_0.55 gives 10.6, and wind 0.125 m/s times 3.6 is 0.45, which rounds to 0.5 km/h. The
  // date 20150102 is accepted without dashes.
  EXPECT_EQ(records(made.out),
            "2015 1 1 1 0.3 -0.1 0.0 -99.0 8.1 -99.0 -99.0\n"
            "2015 2 1 2 10.6 50.0 2.5 -99.0 0.5 -99.0 -99.0\n");
}

TEST(Csv2Weather, SpansOfDays) {
  std::string csv = header;
  // Every day of the leap year 2016 has a maximum of 1, and the single 2017 day has 2, so the
  // records show which year each row came from.
  for (int doy = 1; doy <= 366; ++doy) {
    const CalendarDate date = *dateOfDayOfYear(2016, doy);
    csv += "X," + isoDate(date) + ",0,1,0,0,\n";
  }
  csv += "X,2017-01-01,0,2,0,0,\n";
  // a leap year: 1 January to 30 December
  Outcome made =
      convertText(csv, {"--location", "X", "--year", "2016", "--site", "X", "--latitude", "1"});
  ASSERT_EQ(made.status, 0) << made.err;
  // Longitude and elevation that are not given appear as -99.0 in the header, and the source
  // defaults to NOAA-CDO.
  EXPECT_TRUE(made.out.starts_with(
      "WEATHER FILE SITE X LATITUDE 1\nLONGITUDE -99.0 ELEVATION_M -99.0 YEAR 2016 SOURCE "
      "NOAA-CDO\n"));
  EXPECT_TRUE(made.out.ends_with("\n2016 30 12 365 0.0 1.0 0.0 -99.0 0.0 -99.0 -99.0\n"));
  // across the year's end, each day with its own day of year
  made = convertText(csv, {"--location", "X", "--from", "2016-12-31", "--to", "2017-01-01",
                           "--site", "X", "--latitude", "1", "--source", "HERE"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(made.out.find("YEAR 2016 SOURCE HERE\n") != std::string::npos);
  // 31 December 2016 is day 366, and the next row restarts at day 1 of 2017; the header's YEAR is
  // taken from --from.
  EXPECT_EQ(records(made.out),
            "2016 31 12 366 0.0 1.0 0.0 -99.0 0.0 -99.0 -99.0\n"
            "2017 1 1 1 0.0 2.0 0.0 -99.0 0.0 -99.0 -99.0\n");
}

TEST(Csv2Weather, RefusesDataItCannotConvert) {
  const std::vector<std::string> year2015 = {"--location", "X", "--year",     "2015",
                                             "--site",     "X", "--latitude", "1"};
  struct Case {
    std::string csv;
    std::string message;
  };
  const Case cases[] = {
      {"location,date,temp_max\n",
       "obs.csv: missing column(s) precipitation, temp_min, wind; "
       "found location, date, temp_max"},
      {"",
       "obs.csv: missing column(s) location, date, precipitation, temp_max, temp_min, wind; "
       "found none"},
      {header + "X,2015-02-30,0,1,0,0,\n",
       "obs.csv line 2: bad date '2015-02-30' (expected YYYY-MM-DD)"},
      {header + "X,2015-01-01,abc,1,0,0,\n",
       "obs.csv line 2: precipitation is not a number: 'abc'"},
      {header + "X,2015-01-01,0,inf,0,0,\n",
       "obs.csv line 2: temp_max is not a finite number: 'inf'"},
      {header + "X,2015-01-01,-0.50,1,0,0,\n", "obs.csv line 2: negative precipitation -0.50"},
      {header + "X,2015-01-01,0,1,0,-1e-7,\n", "obs.csv line 2: negative wind speed -1E-7"},
      {header + "X,2015-01-01,0,1,0,1,\nX,2015-01-01,0.0,1.00,0,1.0,\nX,2015-01-01,0,1,0,2,\n",
       "obs.csv line 4: X 2015-01-01 appears twice with different values"},
      {header + "\"Y'es\",2015-01-01,0,1,0,0,\nW,2015-01-01,0,1,0,0,\n",
       "location 'X' not found in obs.csv; locations present: \"Y'es\", 'W'"},
      {header + "X,2014-01-01,0,1,0,0,\nX,2016-01-01,0,1,0,0,\n",
       "no 2015 data for 'X' in obs.csv; years present: 2014, 2016"},
      {header + "X,2015-01-01,0,1,0,0,\nX,2015-01-03,0,1,0,0,\n",
       "'X' lacks 363 of the days 1 to 365 of 2015: 2015-01-02, 2015-01-04, 2015-01-05, "
       "2015-01-06, 2015-01-07, 2015-01-08, 2015-01-09, 2015-01-10, 2015-01-11, 2015-01-12 and "
       "353 more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome made = convertText(c.csv, year2015);
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.out, "");
    // Every data fault exits with 1, writes nothing to standard output, and prints exactly one
    // prefixed line.
    EXPECT_EQ(made.err, "tarven-csv2weather: error: " + c.message + "\n");
  }
  MemoryFileSystem files;
  // An input that cannot be opened gives the system's message for a missing file.
  EXPECT_EQ(convert(files, {"absent.csv", "--location", "X", "--year", "2015", "--site", "X",
                            "--latitude", "1"})
                .err,
            "tarven-csv2weather: error: cannot open absent.csv: No such file or directory\n");
  files.files["obs.csv"] = header + "X,2015-01-01,0,1,0,0,\n";
  // Makes any write to full.txt fail with ENOSPC; the message shows the error number in brackets
  // before its text.
  files.failingWrites["full.txt"] = ENOSPC;
  EXPECT_EQ(convert(files, {"obs.csv", "--location", "X", "--from", "2015-01-01", "--to",
                            "2015-01-01", "--site", "X", "--latitude", "1", "-o", "full.txt"})
                .err,
            "tarven-csv2weather: error: cannot write full.txt: [Errno 28] No space left on "
            "device\n");
}

TEST(Csv2Weather, WrongArgumentsAreExitStatus2) {
  // Each case adds its own arguments to base, so every case lacks the one thing its message names.
  const std::vector<std::string> base = {"--location", "X", "--site", "X"};
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--year", "2015"}, "--latitude is required"},
      {{"--year", "2015", "--latitude", "95"}, "latitude must lie between -90 and 90, got 95"},
      {{"--year", "2015", "--latitude", "1", "--longitude", "east"},
       "longitude must be a decimal number, got 'east'"},
      {{"--year", "10000", "--latitude", "1"}, "year must lie between 1 and 9999, got 10000"},
      {{"--latitude", "1"}, "one of the arguments --year --from is required"},
      {{"--from", "2015-01-01", "--latitude", "1"}, "--from and --to go together"},
      {{"--from", "2015-01-02", "--to", "2015-01-01", "--latitude", "1"},
       "--to 2015-01-01 lies before --from 2015-01-02"},
      {{"--from", "2015-1-1", "--to", "2015-01-01", "--latitude", "1"},
       "date must be YYYY-MM-DD, got '2015-1-1'"},
      {{"--year", "2015", "--latitude", "1", "--source", "A B"},
       "must be one word without blanks, got 'A B'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = base;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The CSV is only the header: each case is refused on its arguments, with status 2, before any
    // data matters.
    const Outcome made = convertText(header, arguments);
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.out, "");
    EXPECT_NE(made.err.find(c.message), std::string::npos) << made.err;
  }
}

TEST(DecimalNumber, TextAndTenthsAsWritten) {
  struct Case {
    const char* written;
    const char* text;    // as a message shows it
    const char* tenths;  // rounded
  };
  // The text keeps written digits and trailing zeros ("0.000"), drops blanks and digit separators,
  // drops a bare trailing point, and writes exponents as E+ or E-. Tenths round half away from
  // zero and never give -0.0; 1e400 has text but no tenths.
  const Case cases[] = {
      {"0.25", "0.25", "0.3"},     {"-0.25", "-0.25", "-0.3"}, {"0.249", "0.249", "0.2"},
      {"-0.04", "-0.04", "0.0"},   {"9.95", "9.95", "10.0"},   {"-0", "-0", "0.0"},
      {"2.", "2", "2.0"},          {"5E1", "5E+1", "50.0"},    {" 1_0.5 ", "10.5", "10.5"},
      {"1e-7", "1E-7", "0.0"},     {"0.000", "0.000", "0.0"},  {"0.05e1", "0.5", "0.5"},
      {"1e400", "1E+400", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    DecimalNumber number;
    ASSERT_EQ(parseDecimal(c.written, number), DecimalKind::number);
    EXPECT_EQ(decimalText(number), c.text);
    const std::optional<std::string> tenths = tenthsText(number);
    if (c.tenths)
      EXPECT_EQ(tenths, c.tenths);
    else
      EXPECT_FALSE(tenths);
  }
  DecimalNumber number;
  // Rejected: no digits, an exponent with no digits, two points, two signs, and hexadecimal.
  for (const char* notANumber : {"", ".", "e5", "1e", "1.2.3", "--1", "0x10"})
    EXPECT_EQ(parseDecimal(notANumber, number), DecimalKind::notANumber) << notANumber;
  // Infinities and NaNs in any case, a NaN with digits after it included, are told apart from text
  // that is not a number.
  for (const char* notFinite : {"inf", "-Infinity", "NaN", "snan12"})
    EXPECT_EQ(parseDecimal(notFinite, number), DecimalKind::notFinite) << notFinite;
  DecimalNumber a, b;
  // The comma operator runs both parses in order.
  parseDecimal("2.50", a), parseDecimal(".25e1", b);
  // sameValue compares values rather than text, so 2.50 and .25e1 are equal.
  EXPECT_TRUE(sameValue(a, b));
  // The expected 9.0 is 2.50 times 3.6, the same ratio that turned 2.25 m/s into 8.1 above.
  EXPECT_EQ(tenthsText(multiply(a, {false, "36", -1})), "9.0");
}

}  // namespace
}  // namespace tarven
