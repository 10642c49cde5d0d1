#include "app/driver.h"

#include <cstring>
#include <string_view>

#include "app/messages.h"
#include "io/run_input.h"
#include "io/run_list.h"
#include "io/weather.h"
#include "model/phenology.h"
#include "report/report.h"

namespace tarven {

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  // localtime_r reads the time zone once; localtime would look at the
  // zone file again on every call, twice a run
  std::tm local{};
  if (!localtime_r(&now, &local)) return std::tm{};
  return local;
}

namespace {

void line(std::ostream& out, std::string_view text) { out << text << std::endl; }

void printBanner(std::ostream& out) {
  line(out, "****************************************************");
  line(out, "               TARVEN V 2.0                         ");
  line(out, "   TARVEN VERSION 2.0                               ");
  line(out, "     Dept. of Kellivar                              ");
  line(out, "      University of Orvanne                         ");
  line(out, "****************************************************");
}

enum class Answer { start, quit };

// Reads answer words until one is "1" or "0". Before the first read nothing
// is printed; after it, one empty line; every later word that is no answer
// brings the two-line request again. The end of input counts as "0".
Answer askAgainUntilAnswered(Console console, const char* request) {
  std::string word;
  if (!(console.in >> word)) return Answer::quit;
  line(console.out, "");
  while (word != "0" && word != "1") {
    line(console.out, "Please enter your input again");
    line(console.out, request);
    if (!(console.in >> word)) return Answer::quit;
  }
  return word == "1" ? Answer::start : Answer::quit;
}

// A failure message: bare text, no line end.
void reportFailure(Console console, std::vector<std::string>& failures, std::string_view message) {
  console.err << message;
  if (console.errLineOpen) *console.errLineOpen = true;
  failures.emplace_back(message);
}

// An error about an input file (its reading stopped early, or it holds no
// season): a line of its own, also after failure messages.
void reportErrorLine(Console console, std::vector<std::string>& failures, std::string text) {
  writeErrorLine(console, text);
  failures.push_back(std::move(text));
}

// What went wrong with a file where its failure message alone would hide it:
// a line of its own that starts with the program's name; the failure is the
// text without it.
void reportFileLine(Console console, std::vector<std::string>& failures, std::string text) {
  writeErrorLine(console, std::string(console.program) + ": " + text);
  failures.push_back(std::move(text));
}

// Says which inputs were read only up to the read limit.
void reportReadsInPart(Console console, FileSystem& files, std::vector<std::string>& failures) {
  for (const std::string& name : files.readsCutAtLimit)
    reportFileLine(console, failures, messages::readInPart(name, files.readLimit));
  files.readsCutAtLimit.clear();
}

// Writes the output file of a run, unless it is one of the inputs of the
// work at hand, and says why when it is not written.
void writeRunOutput(const std::string& inputFileName, const RunResult& result, Console console,
                    FileSystem& files, const std::tm& now, std::span<const KeptFile> kept,
                    std::vector<std::string>& failures) {
  std::vector<FileIdentity> keep;
  std::vector<std::string_view> what;
  keep.reserve(kept.size() + 2);
  what.reserve(kept.size() + 2);
  for (const KeptFile& file : kept) {
    keep.push_back(file.identity);
    what.push_back(file.what);
  }
  for (auto [name, role] : {std::pair{&inputFileName, "the run input file of this run"},
                            std::pair{&result.input.weatherFile, "the weather file of this run"}}) {
    if (const auto identity = files.identify(*name)) {
      keep.push_back(*identity);
      what.push_back(role);
    }
  }
  const std::string& outputFile = result.input.outputFile;
  const WriteResult written = files.writeFile(outputFile, outputFileText(result, now), keep);
  if (written.ok()) return;
  reportFailure(console, failures, messages::outputFileNotOpened);
  // a file that cannot be created has its message alone, as it always had
  if (written.status == WriteStatus::notOpened) return;
  const std::string reason = written.status == WriteStatus::isKept
                                 ? "it is " + std::string(what[written.kept])
                                 : std::string(std::strerror(written.error));
  reportFileLine(console, failures, messages::cannotWrite(outputFile, reason));
}

}  // namespace

void writeErrorLine(Console console, std::string_view text) {
  if (console.errLineOpen && *console.errLineOpen) console.err << '\n';
  console.err << text << '\n';
  if (console.errLineOpen) *console.errLineOpen = false;
}

CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock) {
  WeatherCache weather;
  return doRun(inputFileName, console, files, clock, weather);
}

CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock, WeatherCache& weatherFiles, bool outputFiles,
                   std::span<const KeptFile> kept) {
  CompletedRun run;
  std::vector<std::string>& failures = run.failures;
  // the run input and its weather file, each read once for the whole run
  LoadedRunInput loaded = loadRunInput(files, inputFileName);
  if (!loaded.opened) reportFailure(console, failures, messages::inputFileNotOpened);
  if (loaded.readingStop) reportErrorLine(console, failures, diagnosticLine(*loaded.readingStop));
  run.input = std::move(loaded.input);
  const RunInput& input = run.input;
  const WeatherFile& weather = weatherFiles.load(files, input.weatherFile);
  reportReadsInPart(console, files, failures);
  if (!weatherFiles.seasonError().empty()) {
    // nothing is run on weather that does not hold the season asked for
    reportErrorLine(console, failures,
                    input.weatherFile + ": error: " + weatherFiles.seasonError());
    return run;
  }
  if (weather.readingStop) reportErrorLine(console, failures, diagnosticLine(*weather.readingStop));

  run.model = simulateRun(input, weather);
  for (std::string_view message : run.model.messages) line(console.out, message);
  // every pass over a weather file that could not be read says so
  for (int pass = 0; pass < run.model.season.weatherOpenFailures; ++pass)
    reportFailure(console, failures, messages::weatherFileNotOpened);

  const RunResult result{inputFileName, input, run.model.season};
  if (input.outputSwitch == 1 && outputFiles)
    writeRunOutput(inputFileName, result, console, files, clock(), kept, failures);
  printConsoleSummary(console.out, result, clock());
  return run;
}

void runList(Console console, FileSystem& files, const LocalClock& clock) {
  const std::string listName(runListName);
  const std::unique_ptr<std::istream> list = files.openFile(listName);
  if (!list) {
    console.err << messages::runListNotOpened(runListName);
    if (console.errLineOpen) *console.errLineOpen = true;
    return;
  }
  std::vector<KeptFile> kept;
  if (const auto identity = files.identify(listName)) kept.push_back({*identity, "the run list"});
  RunListReader names(*list);
  RunListEntry entry;
  WeatherCache weather;
  while (names.next(entry)) doRun(entry.name, console, files, clock, weather, true, kept);
  std::vector<std::string> listFailures;
  reportReadsInPart(console, files, listFailures);
}

int runProgram(Console console, FileSystem& files, const LocalClock& clock) {
  bool errLineOpen = false;
  if (!console.errLineOpen) console.errLineOpen = &errLineOpen;
  line(console.out, "");
  printBanner(console.out);
  line(console.out, "");
  line(console.out, "Please open the 'readme.txt' file");
  line(console.out, "for instructions to use this program");
  line(console.out, "\nEnter '1' to start or '0' to quit");
  // a console that cannot be written ends the dialogue after its step
  constexpr int consoleLost = 1;
  if (!console.out) return consoleLost;
  Answer answer = askAgainUntilAnswered(console, " '1' to start or '0' to quit");
  for (;;) {
    if (!console.out) return consoleLost;
    if (answer == Answer::quit) return 0;
    runList(console, files, clock);
    if (!console.out) return consoleLost;
    line(console.out, "\nEnter '1' to start again or '0' to quit");
    if (!console.out) return consoleLost;
    answer = askAgainUntilAnswered(console, " '1' to start again or '0' to quit");
    if (answer == Answer::start) {
      line(console.out, "");
      printBanner(console.out);
    }
  }
}

}  // namespace tarven
