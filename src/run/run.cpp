#include "run/run.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"
#include "report/report.h"
#include "run/messages.h"

namespace tarven {

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  // localtime_r reads the time zone once; localtime would look at the
  // zone file again on every call, twice a run
  std::tm local{};
  if (!localtime_r(&now, &local)) return std::tm{};
  return local;
}

void writeErrorLine(Console console, std::string_view text) {
  if (console.errLineOpen && *console.errLineOpen) console.err << '\n';
  console.err << text << '\n';
  if (console.errLineOpen) *console.errLineOpen = false;
}

void writeFailure(Console console, std::string_view message) {
  console.err << message;
  if (console.errLineOpen) *console.errLineOpen = true;
}

namespace {

// A failure message of the run.
void reportFailure(Console console, std::vector<std::string>& failures, std::string_view message) {
  writeFailure(console, message);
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

// Says that an input was read only up to the read limit.
void reportReadInPart(Console console, std::vector<std::string>& failures, const std::string& name,
                      const std::optional<std::size_t>& cutAtLimit) {
  if (cutAtLimit) reportFileLine(console, failures, messages::readInPart(name, *cutAtLimit));
}

// Writes the output file of a run, unless it is one of the inputs of the
// work at hand, and says why when it is not written.
void writeRunOutput(const std::string& inputFileName, const RunInput& input, const Season& season,
                    Console console, FileSystem& files, const std::tm& now,
                    std::span<const KeptFile> kept, std::vector<std::string>& failures) {
  std::vector<FileIdentity> keep;
  std::vector<std::string_view> what;
  keep.reserve(kept.size() + 2);
  what.reserve(kept.size() + 2);
  for (const KeptFile& file : kept) {
    keep.push_back(file.identity);
    what.push_back(file.what);
  }
  for (auto [name, role] : {std::pair{&inputFileName, "the run input file of this run"},
                            std::pair{&input.weatherFile, "the weather file of this run"}}) {
    if (const auto identity = files.identify(*name)) {
      keep.push_back(*identity);
      what.push_back(role);
    }
  }
  const std::string& outputFile = input.outputFile;
  const WriteResult written =
      files.writeFile(outputFile, outputFileText(inputFileName, input, season, now), keep);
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

RunOutcome doRun(const std::string& inputFileName, Console console, FileSystem& files,
                 const LocalClock& clock) {
  WeatherCache weather;
  return doRun(inputFileName, console, files, clock, weather);
}

RunOutcome doRun(const std::string& inputFileName, Console console, FileSystem& files,
                 const LocalClock& clock, WeatherCache& weatherFiles, bool outputFiles,
                 std::span<const KeptFile> kept) {
  RunOutcome run;
  std::vector<std::string>& failures = run.failures;
  // the run input and its weather file, each read once for the whole run
  LoadedRunInput loaded = loadRunInput(files, inputFileName);
  if (!loaded.opened) reportFailure(console, failures, messages::inputFileNotOpened);
  if (loaded.readingStop) reportErrorLine(console, failures, diagnosticLine(*loaded.readingStop));
  run.input = std::move(loaded.input);
  const RunInput& input = run.input;
  const WeatherReading& weather = weatherFiles.load(files, input.weatherFile);
  reportReadInPart(console, failures, inputFileName, loaded.cutAtLimit);
  reportReadInPart(console, failures, input.weatherFile, weather.cutAtLimit);
  if (!weather.seasonError.empty()) {
    // nothing is run on weather that does not hold the season asked for
    reportErrorLine(console, failures, input.weatherFile + ": error: " + weather.seasonError);
    return run;
  }
  if (weather.readingStop) reportErrorLine(console, failures, diagnosticLine(*weather.readingStop));

  run.model = simulateRun(input, weather.weather);
  for (std::string_view message : run.model.messages) console.out << message << std::endl;
  // every pass over a weather file that could not be read says so
  if (!weather.opened)
    for (int pass = 0; pass < run.model.season.weatherPasses; ++pass)
      reportFailure(console, failures, messages::weatherFileNotOpened);

  const Season& season = run.model.season;
  if (input.outputSwitch == 1 && outputFiles)
    writeRunOutput(inputFileName, input, season, console, files, clock(), kept, failures);
  printConsoleSummary(console.out, inputFileName, input, season, clock());
  return run;
}

}  // namespace tarven
