// Whole-program runs on input that people and other programs get wrong:
// random bytes, NUL bytes, huge words, foreign line ends and byte-order marks,
// directories, FIFOs and devices in place of files, broken weather files,
// extreme values, polar sites, odd stage days, a closed standard input and a
// very long run list.
// Every run must end with exit status 0, the dialogue completed, and nothing
// on standard error but the program's own messages: the failure messages and
// one error line for each input file whose reading stopped early.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "io/run_input.h"
#include "io/weather.h"
#include "response/response.h"
#include "support/program_runner.h"

namespace tarven::testing {
namespace {

namespace fs = std::filesystem;

const std::string runInputOpenFailed = "Input file could not open!";
const std::string weatherOpenFailed = "File *** could not open!";
const std::string outputOpenFailed = "Output File could not open!";
const std::string restartPromptAnswered = "\nEnter '1' to start again or '0' to quit\n\n";
const std::string summaryLine = "Input File     : \t";
// Weather passes, each of which reports a weather file that cannot be
// opened. A run input that yields nothing leaves the planting day of year,
// month and day at 0, a planting date: the planting lookup, radicle and
// hypocotyl passes, then unifoliate, R0, R1 and the reproductive pass.
constexpr int passesOfEmptyRunInput = 7;
// runInputText's planting day of year, not found in a weather file that
// cannot be opened, adds the emergence lookup.
constexpr int passesOfTestRunInput = 8;

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Whether a line is the error of an input file whose reading stopped early:
// FILE:LINE:COLUMN: error: MESSAGE, the file named by one word.
bool isErrorLine(const std::string& line) {
  const auto mark = line.find(": error: ");
  if (mark == std::string::npos) return false;
  const std::string place = line.substr(0, mark);
  const auto column = place.rfind(':');
  const auto row =
      column == std::string::npos || column == 0 ? std::string::npos : place.rfind(':', column - 1);
  auto isNumber = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  const std::string file = row == std::string::npos ? "" : place.substr(0, row);
  return !file.empty() && file.find_first_of(" \t\r\v\f") == std::string::npos &&
         isNumber(place.substr(row + 1, column - row - 1)) && isNumber(place.substr(column + 1));
}

// Standard error cut into lines; the part after the last line end, when any, last.
std::vector<std::string> errLines(const std::string& err) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (auto end = err.find('\n'); end != std::string::npos; end = err.find('\n', start)) {
    lines.push_back(err.substr(start, end - start));
    start = end + 1;
  }
  if (start < err.size()) lines.push_back(err.substr(start));
  return lines;
}

// The error lines of standard error, in order; each must end with a line end.
std::vector<std::string> errorLines(const std::string& err) {
  std::vector<std::string> found;
  for (const std::string& line : errLines(err))
    if (isErrorLine(line)) found.push_back(line);
  return found;
}

// Standard error without its error lines: the failure messages, run together.
std::string failureMessages(const std::string& err) {
  std::string rest;
  for (const std::string& line : errLines(err))
    if (!isErrorLine(line)) rest += line;
  return rest;
}

// Standard error without the program's own messages: empty when it held
// nothing else. An error line counts only on a line of its own.
std::string undocumentedErrors(const std::string& err) {
  std::string rest = failureMessages(err);
  for (const std::string& message : {runInputOpenFailed, weatherOpenFailed, outputOpenFailed,
                                     std::string("File run.txt could not open!")})
    rest = replaceAll(rest, message, "");
  if (!err.empty() && err.back() != '\n' && isErrorLine(errLines(err).back()))
    rest += "(an error line without line end)";
  return rest;
}

// Standard error holds one error line, about `file`, and nothing else.
void expectOneErrorAbout(const std::string& err, const std::string& file) {
  const std::vector<std::string> errors = errorLines(err);
  ASSERT_EQ(errors.size(), 1u) << err;
  EXPECT_EQ(errors[0].rfind(file + ":", 0), 0u) << errors[0];
  EXPECT_EQ(err, errors[0] + "\n");
}

// Exit status 0, the restart prompt answered, and one console summary per run.
void expectCompleted(const ProgramRun& run, std::size_t runs) {
  EXPECT_EQ(run.status, 0);
  ASSERT_GE(run.out.size(), restartPromptAnswered.size());
  EXPECT_EQ(run.out.substr(run.out.size() - restartPromptAnswered.size()), restartPromptAnswered);
  EXPECT_EQ(occurrences(run.out, summaryLine), runs);
  EXPECT_EQ(undocumentedErrors(run.err), "");
}

// One run of `input.txt` with `weather.txt`, in memory; the files as the run left them.
struct MemoryRun {
  ProgramRun run;
  MemoryFileSystem files;
};

MemoryRun runOne(const std::string& runInput, const std::string& weather) {
  MemoryRun result;
  result.files.files = {
      {"run.txt", "input.txt"}, {"input.txt", runInput}, {"weather.txt", weather}};
  result.run = runOnFiles(result.files, "1\n0\n");
  return result;
}

std::string defaultWeather() { return constantWeather(30.0, 18.0); }

// The weather file of the worked example: real weather over a whole year.
std::string workedExampleWeather() {
  return readText(fs::path(TARVEN_FIXTURES) / "worked-example" / "wx2007.txt");
}

// The text of a weather file from its header lines and its record lines.
struct WeatherLines {
  std::vector<std::string> header, records;
  std::string text(std::size_t recordCount) const {
    std::string all;
    for (const auto& line : header) all += line + "\n";
    for (std::size_t k = 0; k < recordCount && k < records.size(); ++k) all += records[k] + "\n";
    return all;
  }
};

WeatherLines splitWeather(const std::string& text) {
  WeatherLines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool isRecord =
        !lines.header.empty() && !line.empty() && line[0] >= '0' && line[0] <= '9';
    (isRecord ? lines.records : lines.header).push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Every file of a working directory in memory (its expected/ folder aside).
MemoryFileSystem folderInMemory(const fs::path& folder) {
  MemoryFileSystem files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() != ".out")
      files.files[entry.path().filename().string()] = readText(entry.path());
  return files;
}

// --- random and binary bytes ---------------------------------------------

std::string randomBytes(std::mt19937& random, std::size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(random));
  return bytes;
}

// Random bytes with plenty of white space and digits, so that they fall
// apart into many short tokens and some of them read as numbers.
std::string randomTokens(std::mt19937& random, std::size_t size) {
  static constexpr char alphabet[] = " \t\r\n0123456789.-+eE \n";
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> fromAlphabet(0, sizeof alphabet - 2);
  std::string bytes = randomBytes(random, size);
  for (char& c : bytes)
    if (pick(random) != 0) c = alphabet[fromAlphabet(random)];
  return bytes;
}

TEST(HostileInput, RandomBytesAsRunInputOrWeatherFile) {
  const std::string goodInput = runInputText({});
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 20000)(random);
    for (const std::string& bytes : {randomBytes(random, size), randomTokens(random, size)}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(bytes.size()) + " bytes");
      expectCompleted(runOne(bytes, defaultWeather()).run, 1);
      const MemoryRun badWeather = runOne(goodInput, bytes);
      expectCompleted(badWeather.run, 1);
      // a file that opens gives no failure message, whatever it holds, but
      // one error when its reading stops before the last record
      expectOneErrorAbout(badWeather.run.err, "weather.txt");
      EXPECT_EQ(badWeather.files.files.count("run.out"), 1u);
    }
  }
}

TEST(HostileInput, NulBytesInFilesAreOrdinaryCharacters) {
  const std::string nul(1, '\0');
  // A NUL byte is no white space: it joins the word it stands in.
  const MemoryRun inName =
      runOne(runInputText({{"cultivarName", "CV" + nul + "30"}}), defaultWeather());
  expectCompleted(inName.run, 1);
  EXPECT_NE(inName.run.out.find("Cultivar Name  : \tCV" + nul + "30\n"), std::string::npos);
  // A number stops at it; the rest of the word cannot be read as a number.
  const std::string glued = runInputText({{"TminR5", "5.0" + nul}});
  RunInput input;
  EXPECT_EQ(readRunInput(glued, input).fieldsRead, 44);
  expectCompleted(runOne(glued, defaultWeather()).run, 1);
  // A weather file full of NUL bytes, and one with NUL bytes between records.
  expectCompleted(runOne(runInputText({}), std::string(100000, '\0')).run, 1);
  expectCompleted(runOne(runInputText({}), replaceAll(defaultWeather(), "\n", nul + "\n")).run, 1);
}

// A name with a NUL byte in it names no file: the part before the NUL must
// not be opened or created in its place.
TEST(HostileInput, NameWithNulByteOpensNoFile) {
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    std::string runList, weatherName, outputName, expectedErr;
    bool writesOutput;
  };
  const std::vector<Case> cases = {
      {"run list name", "input.txt" + nul + "x", "weather.txt", "run.out",
       runInputOpenFailed + repeated(weatherOpenFailed, passesOfEmptyRunInput), false},
      {"weather file name", "input.txt", "weather.txt" + nul + "x", "run.out",
       repeated(weatherOpenFailed, passesOfTestRunInput), true},
      {"output file name", "input.txt", "weather.txt", "run.out" + nul + "x", outputOpenFailed,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder work;
    writeText(work.path / "run.txt", c.runList);
    writeText(work.path / "input.txt",
              runInputText({{"weatherFile", c.weatherName}, {"outputFile", c.outputName}}));
    writeText(work.path / "weather.txt", defaultWeather());
    const ProgramRun run = runInFolder(work.path, "1\n0\n");
    expectCompleted(run, 1);
    EXPECT_EQ(run.err, c.expectedErr);
    EXPECT_EQ(fs::exists(work.path / "run.out"), c.writesOutput);
  }
}

TEST(HostileInput, OneMegabyteWord) {
  const std::string word(1 << 20, 'w');
  const std::string digits(1 << 20, '7');
  const std::string fraction = "0." + digits;
  // The word as a whole file.
  expectCompleted(runOne(word, defaultWeather()).run, 1);
  expectCompleted(runOne(runInputText({}), word).run, 1);
  {
    MemoryFileSystem files;
    files.files["run.txt"] = word;
    const ProgramRun run = runOnFiles(files, "1\n0\n");
    expectCompleted(run, 1);
    EXPECT_EQ(run.err, runInputOpenFailed + repeated(weatherOpenFailed, passesOfEmptyRunInput));
  }
  // As a value: a real of a million digits is too large for any field; its
  // fraction form is an ordinary real.
  struct Case {
    const char* field;
    std::string value;
    int fieldsRead;
  };
  const std::vector<Case> cases = {
      {"plantingDepth", digits, 4},  {"plantingDepth", fraction, 66},
      {"maturityGroup", digits, 11}, {"maturityGroup", fraction, 66},
      {"plantingDoy", digits, 1},    {"cultivarName", word, 66},
      {"TmaxR5", "1" + word, 46},  // reads 1; the word is taken for TminR7's label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string text = runInputText({{c.field, c.value}});
    RunInput input;
    EXPECT_EQ(readRunInput(text, input).fieldsRead, c.fieldsRead);
    expectCompleted(runOne(text, defaultWeather()).run, 1);
  }
  // As a file name on disk: too long for any file system.
  ScratchFolder work;
  writeText(work.path / "run.txt", "input.txt " + word);
  writeText(work.path / "input.txt", runInputText({{"outputFile", word}}));
  writeText(work.path / "weather.txt", defaultWeather());
  const ProgramRun run = runInFolder(work.path, "1\n0\n");
  expectCompleted(run, 2);
  EXPECT_EQ(run.err, outputOpenFailed + runInputOpenFailed +
                         repeated(weatherOpenFailed, passesOfEmptyRunInput));
}

// --- line ends and byte-order marks ----------------------------------------

// Every working directory of the golden tests, with a file transformation
// applied to its input files, must give exactly the console output, error
// output and output files of the untransformed directory.
TEST(HostileInput, CrlfLineEndsAndByteOrderMarkReadLikePlainFiles) {
  struct Transformation {
    const char* what;
    std::string (*apply)(const std::string&);
  };
  const std::vector<Transformation> transformations = {
      {"CR LF line ends", [](const std::string& t) { return replaceAll(t, "\n", "\r\n"); }},
      {"byte-order mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
      // a mark left in place would be a word of its own and shift every token
      {"byte-order mark, then an empty line",
       [](const std::string& t) { return "\xEF\xBB\xBF\n" + t; }},
      {"both", [](const std::string& t) { return "\xEF\xBB\xBF" + replaceAll(t, "\n", "\r\n"); }},
      {"CR LF, last line without line end",
       [](const std::string& t) {
         std::string crlf = replaceAll(t, "\n", "\r\n");
         if (crlf.size() >= 2) crlf.resize(crlf.size() - 2);
         return crlf;
       }},
  };
  const std::vector<fs::path> folders = {
      TARVEN_EXAMPLES, fs::path(TARVEN_FIXTURES) / "worked-example",
      fs::path(TARVEN_FIXTURES) / "s3-option", fs::path(TARVEN_FIXTURES) / "table-option"};
  for (const fs::path& folder : folders) {
    const std::string answers =
        fs::exists(folder / "stdin.txt") ? readText(folder / "stdin.txt") : std::string("1\n0\n");
    MemoryFileSystem plain = folderInMemory(folder);
    const auto inputs = plain.files;
    const ProgramRun expected = runOnFiles(plain, answers);
    ASSERT_EQ(expected.err, "");
    for (const Transformation& t : transformations) {
      SCOPED_TRACE(folder.filename().string() + ": " + t.what);
      MemoryFileSystem changed;
      for (const auto& [name, text] : inputs) changed.files[name] = t.apply(text);
      const ProgramRun run = runOnFiles(changed, answers);
      EXPECT_EQ(run.out, expected.out);
      EXPECT_EQ(run.err, expected.err);
      int outputs = 0;
      for (const auto& [name, text] : plain.files) {
        if (inputs.count(name)) continue;
        ++outputs;
        EXPECT_EQ(changed.files[name], text) << "output file " << name;
      }
      EXPECT_GE(outputs, 1);
    }
  }
}

// --- directories where files are expected -----------------------------------

// A directory, a FIFO or a device where a file is expected: as an input it
// is a file that cannot be opened (and a FIFO does not make the program wait
// for a writer, nor /dev/zero feed it without end); as an output, a
// directory or a FIFO that nobody reads cannot be opened, while a device that
// takes bytes takes the report.
TEST(HostileInput, NoRegularFileWhereFileIsExpected) {
  enum class Kind { directory, fifo, zeroDevice, nullDevice };
  struct Case {
    const char* name;
    Kind kind;
    std::string expectedErr;
    std::size_t summaries;
  };
  const std::string inputMissing =
      runInputOpenFailed + repeated(weatherOpenFailed, passesOfEmptyRunInput);
  const std::string weatherMissing = repeated(weatherOpenFailed, passesOfTestRunInput);
  const std::vector<Case> cases = {
      {"run.txt", Kind::directory, "File run.txt could not open!", 0},
      {"run.txt", Kind::fifo, "File run.txt could not open!", 0},
      {"run.txt", Kind::zeroDevice, "File run.txt could not open!", 0},
      {"input.txt", Kind::directory, inputMissing, 1},
      {"input.txt", Kind::fifo, inputMissing, 1},
      {"input.txt", Kind::nullDevice, inputMissing, 1},
      {"weather.txt", Kind::directory, weatherMissing, 1},
      {"weather.txt", Kind::fifo, weatherMissing, 1},
      {"weather.txt", Kind::zeroDevice, weatherMissing, 1},
      {"run.out", Kind::directory, outputOpenFailed, 1},
      {"run.out", Kind::fifo, outputOpenFailed, 1},
      {"run.out", Kind::nullDevice, "", 1},
  };
  ::alarm(120);  // a program that waits for a FIFO's writer would never end: stop it
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as kind " + std::to_string(static_cast<int>(c.kind)));
    ScratchFolder work;
    writeText(work.path / "run.txt", "input.txt");
    writeText(work.path / "input.txt", runInputText({}));
    writeText(work.path / "weather.txt", defaultWeather());
    const fs::path path = work.path / c.name;
    fs::remove(path);
    switch (c.kind) {
      case Kind::directory:
        fs::create_directory(path);
        break;
      case Kind::fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
      case Kind::zeroDevice:
        fs::create_symlink("/dev/zero", path);
        break;
      case Kind::nullDevice:
        fs::create_symlink("/dev/null", path);
        break;
    }
    const auto kindBefore = fs::status(path).type();
    const ProgramRun run = runInFolder(work.path, "1\n0\n");
    expectCompleted(run, c.summaries);
    EXPECT_EQ(run.err, c.expectedErr);
    EXPECT_EQ(fs::status(path).type(), kindBefore);
  }
  ::alarm(0);
}

// --- weather files that cannot be read to the end ---------------------------

// A weather file whose reading stops at some token gives the outputs of the
// file in which every record from there on repeats the last record read (or
// of an empty file when the header cannot be read).
TEST(HostileInput, WeatherFileReadingStopsMidway) {
  const WeatherLines whole = splitWeather(workedExampleWeather());
  ASSERT_EQ(whole.records.size(), 365u);
  const std::string through199 = whole.text(199);
  WeatherLines repeating = whole;
  for (std::size_t k = 199; k < 365; ++k) repeating.records[k] = whole.records[198];
  const std::string record200 = whole.records[199];
  const std::string record200Start = record200.substr(0, record200.find(' ', 10));
  const std::string lastRecordCut = whole.text(364) + whole.records[364].substr(0, 20);
  WeatherLines lastRepeating = whole;
  lastRepeating.records[364] = whole.records[363];

  WeatherLines badTmax = whole;
  badTmax.records[199] = replaceAll(record200, "29.5", "M");  // "M" for a missing value
  WeatherLines badHeader = whole;
  badHeader.header[0] = replaceAll(badHeader.header[0], "40.82", "N40.82");

  struct Case {
    const char* what;
    std::string weather, sameAs;
  };
  const std::vector<Case> cases = {
      {"truncated mid-record", through199 + record200Start, repeating.text(365)},
      {"truncated inside a number", through199 + record200.substr(0, 21), repeating.text(365)},
      {"last record truncated, no line end", lastRecordCut, lastRepeating.text(365)},
      {"non-numeric token in a record", badTmax.text(365), repeating.text(365)},
      {"truncated in the header", whole.text(0).substr(0, 40), ""},
      {"non-numeric latitude in the header", badHeader.text(365), ""},
  };
  const std::string input = runInputText({{"weatherFile", "weather.txt"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryRun broken = runOne(input, c.weather);
    const MemoryRun same = runOne(input, c.sameAs);
    expectCompleted(broken.run, 1);
    expectOneErrorAbout(broken.run.err, "weather.txt");
    EXPECT_EQ(broken.run.out, same.run.out);
    EXPECT_EQ(broken.files.files.at("run.out"), same.files.files.at("run.out"));
  }
}

// --- extreme values -----------------------------------------------------------

std::string firstNanOrInf(const std::string& text) {
  for (const char* word : {"nan", "inf"})
    if (text.find(word) != std::string::npos) return word;
  return "";
}

TEST(HostileInput, PolarLatitudes) {
  for (const char* latitude : {"66.6", "70", "75", "80", "85", "89.99", "90", "-70", "-90"}) {
    SCOPED_TRACE(latitude);
    const MemoryRun run = runOne(runInputText({}), constantWeather(30.0, 18.0, "POLAR", latitude));
    expectCompleted(run.run, 1);
    EXPECT_EQ(run.run.err, "");
    EXPECT_EQ(firstNanOrInf(run.run.out), "");
    EXPECT_EQ(firstNanOrInf(run.files.files.at("run.out")), "");
  }
  // At the pole the day lasts 24 hours in summer and 0 in winter.
  EXPECT_EQ(dayLength(90, 0, 172), 24);
  EXPECT_EQ(dayLength(90, 0, 355), 0);
  EXPECT_EQ(dayLength(-90, 0, 172), 0);
  EXPECT_EQ(dayLength(-90, 0, 355), 24);
}

// How a value of each kind reads: `stops` when the reading must stop at it.
struct ExtremeValue {
  std::string text;
  bool stopsWholeNumber, stopsSingle, stopsDouble;
};

const std::vector<ExtremeValue> extremeValues = {
    {"1e300", false, true, false},  // a whole number reads 1 and leaves "e300"
    {"-1e300", false, true, false},
    {"3e38", false, false, false},
    {"1e-300", false, false, false},  // a single real reads it as 0
    {"1e309", false, true, true},
    {"2147483647", false, false, false},
    {"2147483648", true, false, false},
    {"-2147483649", true, false, false},
    {"99999999999999999999999", true, false, false},
};

TEST(HostileInput, ExtremeValuesInEveryRunInputField) {
  const std::string weather = workedExampleWeather();
  for (std::size_t f = 0; f < std::size(runInputFields); ++f) {
    const RunInputField& field = runInputFields[f];
    if (std::holds_alternative<std::string RunInput::*>(field.member)) continue;
    const bool wholeNumber = std::holds_alternative<int RunInput::*>(field.member);
    const bool single = std::holds_alternative<float RunInput::*>(field.member);
    for (const ExtremeValue& value : extremeValues) {
      SCOPED_TRACE(std::string(field.name) + " = " + value.text);
      const std::string text = runInputText({{field.name, value.text}});
      const bool stops = wholeNumber ? value.stopsWholeNumber
                         : single    ? value.stopsSingle
                                     : value.stopsDouble;
      RunInput input;
      const int fieldsRead = readRunInput(text, input).fieldsRead;
      if (stops || !wholeNumber) {
        EXPECT_EQ(fieldsRead, stops ? static_cast<int>(f) : 66);
      }
      const MemoryRun run = runOne(text, weather);
      expectCompleted(run.run, 1);
      // a whole number reads "1e300" as 1 and leaves "e300" for the next field
      if (fieldsRead < 66)
        expectOneErrorAbout(run.run.err, "input.txt");
      else
        EXPECT_EQ(run.run.err, "");
    }
  }
}

TEST(HostileInput, ExtremeValuesInEveryWeatherField) {
  const WeatherLines whole = splitWeather(workedExampleWeather());
  const std::string input = runInputText({});
  for (const ExtremeValue& value : extremeValues) {
    // the latitude
    WeatherLines latitude = whole;
    latitude.header[0] = replaceAll(latitude.header[0], "40.82", value.text);
    // each column of record 150: four whole numbers, then seven reals
    std::vector<WeatherLines> columns(11, whole);
    for (int column = 0; column < 11; ++column) {
      std::vector<std::string> tokens;
      std::string token;
      for (char c : whole.records[149] + " ") {
        if (c != ' ')
          token += c;
        else if (!token.empty())
          tokens.push_back(token), token.clear();
      }
      ASSERT_EQ(tokens.size(), 11u);
      tokens[column] = value.text;
      std::string record;
      for (const auto& t : tokens) record += (record.empty() ? "" : " ") + t;
      columns[column].records[149] = record;
    }
    for (int column = -1; column < 11; ++column) {
      SCOPED_TRACE((column < 0 ? std::string("latitude") : "column " + std::to_string(column + 1)) +
                   " = " + value.text);
      const std::string text = column < 0 ? latitude.text(365) : columns[column].text(365);
      WeatherReading file;
      parseWeatherFile(text, file);
      const bool wholeNumber = column >= 0 && column < 4;
      const bool stops = wholeNumber ? value.stopsWholeNumber : value.stopsDouble;
      if (stops || !wholeNumber) {
        EXPECT_EQ(file.recordsRead, stops ? (column < 0 ? 0 : 149) : 365);
        EXPECT_EQ(file.headerComplete, !(stops && column < 0));
      }
      const MemoryRun run = runOne(input, text);
      expectCompleted(run.run, 1);
      if (!file.headerComplete || file.recordsRead < 365)
        expectOneErrorAbout(run.run.err, "weather.txt");
      else
        EXPECT_EQ(run.run.err, "");
    }
  }
}

// --- stage days outside the weather ------------------------------------------

std::string consoleRow(const std::string& out, const std::string& label) {
  const auto at = out.find("\n" + label);
  if (at == std::string::npos) return "";
  return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

TEST(HostileInput, EmergenceOrPlantingOnAnyDay) {
  struct Case {
    std::map<std::string, std::string> values;
    const char* label;
    const char* row;
  };
  const std::map<std::string, std::string> emergence = {{"plantingDoy", "-99"}};
  auto emergenceOn = [&](const char* doy) {
    auto v = emergence;
    v["emergenceDoy"] = doy;
    return v;
  };
  const char* emergenceLabel = "Emergence              ";
  const std::vector<Case> cases = {
      {emergenceOn("0"), emergenceLabel, "Emergence              0          -99/-99/0"},
      {emergenceOn("-5"), emergenceLabel, "Emergence              -5          -99/-99/0"},
      {emergenceOn("364"), emergenceLabel, "Emergence              364          12/30/2007"},
      {emergenceOn("365"), emergenceLabel, "Emergence              365          12/31/2007"},
      {emergenceOn("400"), emergenceLabel, "Emergence              400          -99/-99/0"},
      {{{"plantingDoy", "365"}},
       "Planting               ",
       "Planting               365          12/31/2007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const MemoryRun run = runOne(runInputText(c.values), workedExampleWeather());
    expectCompleted(run.run, 1);
    EXPECT_EQ(run.run.err, "");
    EXPECT_EQ(consoleRow(run.run.out, c.label), c.row);
    EXPECT_EQ(run.files.files.count("run.out"), 1u);
  }
}

// --- the dialogue and the run list ------------------------------------------

TEST(HostileInput, StandardInputClosedAtOnce) {
  MemoryFileSystem files = folderInMemory(TARVEN_EXAMPLES);
  const ProgramRun closed = runOnFiles(files, "");
  const ProgramRun quit = runOnFiles(files, "0\n");
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closed.err, "");
  // the start text and prompt, then nothing: no answer, so no empty line and no run
  EXPECT_EQ(closed.out + "\n", quit.out);
  EXPECT_EQ(occurrences(closed.out, summaryLine), 0u);
  EXPECT_EQ(files.files.count("ny_planting.out"), 0u);
  // closed after the first answer: one pass through the run list, then the end
  const ProgramRun once = runOnFiles(files, "1");
  EXPECT_EQ(once.status, 0);
  EXPECT_EQ(occurrences(once.out, summaryLine), 3u);
  const std::string restartPrompt = "\nEnter '1' to start again or '0' to quit\n";
  EXPECT_EQ(once.out.substr(once.out.size() - restartPrompt.size()), restartPrompt);
}

TEST(HostileInput, RunListOfTenThousandNames) {
  MemoryFileSystem files;
  files.files["a"] = runInputText({{"outputFile", "a.out"}});
  files.files["b"] =
      runInputText({{"plantingDoy", "-99"}, {"emergenceDoy", "140"}, {"outputSwitch", "0"}});
  files.files["weather.txt"] = workedExampleWeather();
  std::string list;
  for (int i = 0; i < 10000; ++i) list += i % 4 == 3 ? "missing\n" : i % 2 ? "b " : "a ";
  files.files["run.txt"] = list;
  const ProgramRun run = runOnFiles(files, "1\n0\n");
  expectCompleted(run, 10000);
  EXPECT_EQ(occurrences(run.err, runInputOpenFailed), 2500u);
  EXPECT_EQ(occurrences(run.err, weatherOpenFailed), 2500u * passesOfEmptyRunInput);
  EXPECT_EQ(occurrences(run.out, "Input File     : \ta\n"), 5000u);
  EXPECT_EQ(occurrences(run.out, "Input File     : \tb\n"), 2500u);
  EXPECT_EQ(files.files.count("a.out"), 1u);
}

}  // namespace
}  // namespace tarven::testing
