#include "app/driver.h"

#include "io/run_input.h"
#include "io/tokens.h"
#include "io/weather.h"
#include "model/parameters.h"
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

void line(std::ostream& out, const char* text) { out << text << std::endl; }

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
  CompletedRun run;
  RunInput& input = run.input;
  // 1-2. read the run input into a fresh record
  std::string text;
  if (!files.readFile(inputFileName, text)) {
    console.err << "Input file could not open!";
    run.failures.emplace_back("Input file could not open!");
  }
  dropByteOrderMark(text);
  readRunInput(text, input);
  // 3. complete the parameters
  run.params = completeParameters(input, console.out);
  // 4. the console shows reals in fixed-point notation with the point shown
  console.out.setf(std::ios::fixed, std::ios::floatfield);
  console.out.setf(std::ios::showpoint);
  // 5-9. the season: a fresh Season is the per-run reset of the model state
  Season& season = run.season;
  WeatherReader weather(files, console.err);
  simulateEmergence(input, weather, season);
  simulateVegetativeDevelopment(input, run.params, weather, season);
  reproductivePass(input, run.params, weather, season);
  simulateVStages(input, season);
  run.failures.insert(run.failures.end(), weather.openFailures, "File *** could not open!");
  // 10-11. reports
  const RunResult result{inputFileName, input, season};
  if (input.outputSwitch == 1) {
    auto file = files.createFile(input.outputFile);
    if (file) {
      writeOutputFile(*file, result, clock());
    } else {
      console.err << "Output File could not open!";
      run.failures.emplace_back("Output File could not open!");
    }
  }
  printConsoleSummary(console.out, result, clock());
  return run;
}

void doOneRun(const std::string& inputFileName, Console console, FileSystem& files,
              const LocalClock& clock) {
  doRun(inputFileName, console, files, clock);
}

std::vector<RunListEntry> parseRunList(std::string_view text) {
  std::vector<RunListEntry> names;
  TokenCursor cursor{text};
  std::string name;
  while (readWord(cursor, name)) names.push_back({name, cursor.tokenStart});
  return names;
}

void runList(Console console, FileSystem& files, const LocalClock& clock) {
  // The list is read one name at a time, so a list of any length costs no memory.
  const std::unique_ptr<std::istream> list = files.openFile("run.txt");
  if (!list) {
    console.err << "File run.txt could not open!";
    return;
  }
  dropByteOrderMark(*list);
  std::string inputFileName;
  while (*list >> inputFileName) doOneRun(inputFileName, console, files, clock);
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
