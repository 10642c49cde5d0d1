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

}  // namespace

CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock) {
  WeatherCache weather;
  return doRun(inputFileName, console, files, clock, weather);
}

CompletedRun doRun(const std::string& inputFileName, Console console, FileSystem& files,
                   const LocalClock& clock, WeatherCache& weatherFiles) {
  CompletedRun run;
  // the run input and its weather file, each read once for the whole run
  LoadedRunInput loaded = loadRunInput(files, inputFileName);
  if (!loaded.opened) {
    console.err << messages::inputFileNotOpened;
    run.failures.emplace_back(messages::inputFileNotOpened);
  }
  run.input = std::move(loaded.input);
  const RunInput& input = run.input;
  const WeatherFile& weather = weatherFiles.load(files, input.weatherFile);
  if (!weatherFiles.seasonError().empty()) {
    // nothing is run on weather that does not hold the season asked for
    const std::string message = input.weatherFile + ": error: " + weatherFiles.seasonError();
    console.err << message << '\n';
    run.failures.push_back(message);
    return run;
  }

  run.model = simulateRun(input, weather);
  for (std::string_view message : run.model.messages) line(console.out, message);
  // every pass over a weather file that could not be read says so
  for (int pass = 0; pass < run.model.season.weatherOpenFailures; ++pass) {
    console.err << messages::weatherFileNotOpened;
    run.failures.emplace_back(messages::weatherFileNotOpened);
  }

  const RunResult result{inputFileName, input, run.model.season};
  if (input.outputSwitch == 1) {
    auto file = files.createFile(input.outputFile);
    if (file) {
      writeOutputFile(*file, result, clock());
    } else {
      console.err << messages::outputFileNotOpened;
      run.failures.emplace_back(messages::outputFileNotOpened);
    }
  }
  printConsoleSummary(console.out, result, clock());
  return run;
}

void runList(Console console, FileSystem& files, const LocalClock& clock) {
  const std::unique_ptr<std::istream> list = files.openFile(std::string(runListName));
  if (!list) {
    console.err << messages::runListNotOpened(runListName);
    return;
  }
  RunListReader names(*list);
  RunListEntry entry;
  WeatherCache weather;
  while (names.next(entry)) doRun(entry.name, console, files, clock, weather);
}

int runProgram(Console console, FileSystem& files, const LocalClock& clock) {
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
