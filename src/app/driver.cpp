#include "app/driver.h"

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
void reportFailure(Console console, CompletedRun& run, std::string_view message) {
  console.err << message;
  if (console.errLineOpen) *console.errLineOpen = true;
  run.failures.emplace_back(message);
}

// An error about an input file (its reading stopped early, or it holds no
// season): a line of its own, also after failure messages.
void reportErrorLine(Console console, CompletedRun& run, std::string text) {
  if (console.errLineOpen && *console.errLineOpen) console.err << '\n';
  console.err << text << '\n';
  if (console.errLineOpen) *console.errLineOpen = false;
  run.failures.push_back(std::move(text));
}

}  // namespace

CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock) {
  WeatherCache weather;
  return doRun(inputFileName, console, files, clock, weather);
}

CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock, WeatherCache& weatherFiles, bool outputFiles) {
  CompletedRun run;
  // the run input and its weather file, each read once for the whole run
  LoadedRunInput loaded = loadRunInput(files, inputFileName);
  if (!loaded.opened) reportFailure(console, run, messages::inputFileNotOpened);
  if (loaded.readingStop) reportErrorLine(console, run, diagnosticLine(*loaded.readingStop));
  run.input = std::move(loaded.input);
  const RunInput& input = run.input;
  const WeatherFile& weather = weatherFiles.load(files, input.weatherFile);
  if (!weatherFiles.seasonError().empty()) {
    // nothing is run on weather that does not hold the season asked for
    reportErrorLine(console, run, input.weatherFile + ": error: " + weatherFiles.seasonError());
    return run;
  }
  if (weather.readingStop) reportErrorLine(console, run, diagnosticLine(*weather.readingStop));

  run.model = simulateRun(input, weather);
  for (std::string_view message : run.model.messages) line(console.out, message);
  // every pass over a weather file that could not be read says so
  for (int pass = 0; pass < run.model.season.weatherOpenFailures; ++pass)
    reportFailure(console, run, messages::weatherFileNotOpened);

  const RunResult result{inputFileName, input, run.model.season};
  if (input.outputSwitch == 1 && outputFiles) {
    auto file = files.createFile(input.outputFile);
    if (file) {
      writeOutputFile(*file, result, clock());
    } else {
      reportFailure(console, run, messages::outputFileNotOpened);
    }
  }
  printConsoleSummary(console.out, result, clock());
  return run;
}

void runList(Console console, FileSystem& files, const LocalClock& clock) {
  const std::unique_ptr<std::istream> list = files.openFile(std::string(runListName));
  if (!list) {
    console.err << messages::runListNotOpened(runListName);
    if (console.errLineOpen) *console.errLineOpen = true;
    return;
  }
  RunListReader names(*list);
  RunListEntry entry;
  WeatherCache weather;
  while (names.next(entry)) doRun(entry.name, console, files, clock, weather);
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
  if (askAgainUntilAnswered(console, " '1' to start or '0' to quit") == Answer::quit) return 0;
  for (;;) {
    runList(console, files, clock);
    line(console.out, "\nEnter '1' to start again or '0' to quit");
    if (askAgainUntilAnswered(console, " '1' to start again or '0' to quit") == Answer::quit)
      return 0;
    line(console.out, "");
    printBanner(console.out);
  }
}

}  // namespace tarven
