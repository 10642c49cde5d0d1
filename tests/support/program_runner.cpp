/*
 * Helpers for tests that drive the program: a fixed clock, runs on a given file system or in a
 * folder on disk, whole-file reads and writes, and a temporary folder that is removed when its
 * object is destroyed. They also build the text of run inputs and weather files. runInputText
 * writes the fields in runInputFields order, taking each value from the caller's map or else from
 * a default table. weatherText writes a four-line header and then a record for each day from 1 to
 * 365, where a day listed in special overrides the usual temperatures.
 */
#include "support/program_runner.h"

#include <fstream>
#include <random>
#include <sstream>

#include "app/driver.h"
#include "io/calendar.h"
#include "io/run_input.h"

namespace tarven::testing {

// tm_mon counts from 0 and tm_year from 1900; every run stamped with this clock carries the same
// time, so output can be compared exactly.
std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 2009 - 1900;
  t.tm_mon = 9;
  t.tm_mday = 7;
  t.tm_wday = 3;
  t.tm_hour = 14;
  t.tm_min = 3;
  t.tm_sec = 9;
  return t;
}

// The answers string is what the program reads on standard input.
ProgramRun runOnFiles(FileSystem& files, const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out, err;
  ProgramRun run;
  run.status = runProgram({in, out, err}, files, fixedTime);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Binary mode keeps line endings as bytes. A file that cannot be opened gives an empty string.
std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  // Truncation replaces any earlier content.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

ScratchFolder::ScratchFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // A random name in the temporary directory keeps test runs from sharing a folder.
  path = std::filesystem::temp_directory_path() / ("tarven-test-" + std::to_string(random()));
  std::filesystem::create_directories(path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ec);
}

ProgramRun runInFolder(const std::filesystem::path& folder, const std::string& answers) {
  // The working directory is process-wide; relative file names in the run resolve against folder,
  // and the previous directory is set back afterwards.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  DiskFileSystem files;
  ProgramRun run = runOnFiles(files, answers);
  std::filesystem::current_path(previous);
  return run;
}

namespace {

// A plausible complete run input, by field name.
const std::map<std::string, std::string>& defaultValues() {
  // A table, several fields to a line, laid out by hand.
  // clang-format off
  static const std::map<std::string, std::string> values = {
      {"weatherFile", "weather.txt"}, {"plantingDoy", "130"}, {"plantingMonth", "-99"},
      {"plantingDay", "-99"}, {"plantingDepth", "4.0"}, {"emergenceDoy", "-99"},
      {"emergenceMonth", "-99"}, {"emergenceDay", "-99"}, {"outputSwitch", "1"},
      {"outputFile", "run.out"}, {"cultivarName", "CV-30"}, {"maturityGroup", "3.0"},
      {"stemType", "2"}, {"UnifFactor", "-99"}, {"R1Factor", "-99"}, {"R5Factor", "-99"},
      {"R7Factor", "-99"}, {"nodeEndProgress", "0.05"}, {"R0RmaxBase", "0.25"},
      {"R0RmaxFactor", "-99"}, {"PcrBase", "18.0"}, {"PoptBase", "12.0"},
      {"PcrR5Factor", "-99"}, {"PoptR5Factor", "1.0"}, {"PcrR7Factor", "-99"},
      {"PoptR7Factor", "1.0"}, {"R5HeatFactor", "0.6"}, {"reservedFloat", "0.0"},
      {"R35Fraction", "-99"}, {"TbaseGerm", "6.0"}, {"TTRadicle", "35.0"},
      {"HCRate", "0.0165"}, {"HCShape", "1.8"}, {"HCLengthMax", "7.1"},
      {"TminUnif", "7.0"}, {"ToptUnif", "30.0"}, {"TmaxUnif", "40.0"},
      {"TminNode", "7.0"}, {"ToptNode", "30.0"}, {"TmaxNode", "40.0"},
      {"TminR1", "10.0"}, {"ToptR1", "36.6"}, {"TmaxR1", "45.0"},
      {"TminR5", "5.0"}, {"ToptR5", "25.0"}, {"TmaxR5", "40.0"},
      {"TminR7", "5.0"}, {"ToptR7", "25.0"}, {"TmaxR7", "40.0"},
      {"reservedInt", "0"}, {"reservedDouble", "0.0"}, {"paramOption", "-99"},
      {"UnifRmax", "0.7"}, {"R1Rmax", "0.0"}, {"R5Rmax", "0.0"}, {"R7Rmax", "0.0"},
      {"photoSwitchR0", "1"}, {"photoSwitchR5", "1"}, {"photoSwitchR7", "1"},
      {"sunAngleR0", "0.0"}, {"sunAngleR5", "5.3"}, {"sunAngleR7", "3.2"},
      {"NodeRmax", "0.455"}, {"nodeEndScale", "0.79"}, {"nodeEndOffset", "2.2"},
      {"nodeEndRate", "0.3"}};
  // clang-format on
  return values;
}

}  // namespace

std::string runInputText(const std::map<std::string, std::string>& values) {
  std::string text;
  int label = 0;
  for (const RunInputField& field : runInputFields) {
    // Labels are numbered across the whole text (label1, label2, …), so every skipped token is
    // distinct.
    for (int i = 0; i < field.skippedBefore; ++i) text += "label" + std::to_string(++label) + " ";
    auto given = values.find(field.name);
    // std::map::at throws std::out_of_range for a field that has neither a given value nor a
    // default.
    text += given != values.end() ? given->second : defaultValues().at(field.name);
    text += "\n";
  }
  return text;
}

namespace {

std::string weatherText(DayTemperatures usual, const std::map<int, DayTemperatures>& special,
                        const std::string& site, const std::string& latitude, int year) {
  std::ostringstream text;
  text << "WEATHER FILE SITE " << site << " LATITUDE " << latitude << "\n"
       << "LONGITUDE -73.97 ELEVATION_M 40 YEAR " << year << " SOURCE TEST\n"
       << "YEAR DAY MONTH DOY RAIN_MM TMAX_C TMIN_C SRAD_MJ WIND_KMH TDEW_C ET0_MM\n"
       << "DAILY OBSERVATIONS\n";
  for (int doy = 1; doy <= 365; ++doy) {
    const CalendarDate date = *dateOfDayOfYear(year, doy);
    auto found = special.find(doy);
    const DayTemperatures t = found != special.end() ? found->second : usual;
    // Only the temperatures vary; rain, radiation, wind, dew point and ET0 are the same on every
    // day.
    text << year << ' ' << date.day << ' ' << date.month << ' ' << doy << " 0.0 " << t.tmax << ' '
         << t.tmin << " 15.0 10.0 5.0 3.0\n";
  }
  return text.str();
}

}  // namespace

std::string constantWeather(double tmax, double tmin, const std::string& site,
                            const std::string& latitude, int year) {
  return weatherText({tmax, tmin}, {}, site, latitude, year);
}

std::string seasonWeather(DayTemperatures usual, const std::map<int, DayTemperatures>& special,
                          const std::string& latitude, int year) {
  // The site is always TESTSITE, which run tests check in the season header.
  return weatherText(usual, special, "TESTSITE", latitude, year);
}

}  // namespace tarven::testing
