// Fuzz target: one whole program run (start, one run, quit) on a run input
// and a weather file from the fuzzer, through every pass and both reports.
//
// The input is the run input text, then the separator line, then the weather
// file text; without a separator it is all run input and the weather file is
// empty. Every file lives in a MemoryFileSystem, so fuzzed file names (an
// absolute path, "..", anything) never reach the real file system. The
// weather text is filed under the name the run input gives for it.
//
// Properties: exit status 0; the dialogue completes with exactly one console
// summary; standard error holds nothing but the documented messages: first
// one error line for each input file whose reading stops before the end of
// what the model needs (the error the checker gives for it), then the
// failure messages; an output file is written when the run asks for one
// under a usable name that is none of its inputs, and its message is given
// otherwise (with a line that says why, for an input).

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "support/program_runner.h"

namespace {

constexpr std::string_view separator = "\n%%WEATHER%%\n";
constexpr std::string_view inputName = "input.txt";

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Removes every occurrence of each message, and the line that says why an
// output file that is an input was not written; what is left was not
// documented.
std::string withoutMessages(std::string err) {
  for (std::string_view message :
       {"File *** could not open!", "Input file could not open!", "Output File could not open!"}) {
    for (std::size_t at = err.find(message); at != std::string::npos; at = err.find(message))
      err.erase(at, message.size());
  }
  const std::size_t line = err.find("\ntarven: cannot write ");
  if (line != std::string::npos) {
    const std::size_t end = err.find('\n', line + 1);
    const std::string_view text(err.data() + line, end == std::string::npos ? 0 : end - line);
    if (text.ends_with(": it is the run list") ||
        text.ends_with(": it is the run input file of this run") ||
        text.ends_with(": it is the weather file of this run"))
      err.erase(line, end + 1 - line);
  }
  return err;
}

// A name that can name a file: not empty, no NUL byte.
bool usableName(const std::string& name) {
  return !name.empty() && name.find('\0') == std::string::npos;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = tarven::fuzz::asText(data, size);
  const std::size_t cut = bytes.find(separator);
  const std::string_view runInputText = bytes.substr(0, cut);
  const std::string_view weatherText =
      cut == std::string_view::npos ? std::string_view{} : bytes.substr(cut + separator.size());

  tarven::MemoryFileSystem files;
  files.files["run.txt"] = std::string(inputName);
  files.files[std::string(inputName)] = std::string(runInputText);
  // The run input as the program will read it, for the names it gives.
  std::string asRead(runInputText);
  tarven::dropByteOrderMark(asRead);
  tarven::RunInput named;
  const tarven::RunInputReading reading = tarven::readRunInput(asRead, named);
  // No file can exist under a name the program cannot use.
  if (usableName(named.weatherFile)) files.files.emplace(named.weatherFile, weatherText);
  // The error lines the run must give: its run input's, then its weather
  // file's, as the checker reads them (the weather file may be any file of
  // the run: its name is fuzzed too).
  std::string errorLines;
  if (auto stop = tarven::readingStopDiagnostic(std::string(inputName), asRead, reading))
    errorLines += tarven::diagnosticLine(*stop) + "\n";
  const auto weather = files.files.find(named.weatherFile);
  if (usableName(named.weatherFile) && weather != files.files.end()) {
    std::string text = weather->second;
    tarven::dropByteOrderMark(text);
    tarven::WeatherReading parsed;
    tarven::parseWeatherFile(text, parsed);
    if (auto stop = tarven::readingStopDiagnostic(named.weatherFile, text, parsed))
      errorLines += tarven::diagnosticLine(*stop) + "\n";
  }

  const tarven::testing::ProgramRun run = tarven::testing::runOnFiles(files, "1\n0\n");

  FUZZ_CHECK(run.status == 0);
  FUZZ_CHECK(endsWith(run.out, "\nEnter '1' to start again or '0' to quit\n\n"));
  FUZZ_CHECK(count(run.out, "Input File     : \t") == 1);
  FUZZ_CHECK(run.err.compare(0, errorLines.size(), errorLines) == 0);
  FUZZ_CHECK(withoutMessages(run.err.substr(errorLines.size())).empty());
  FUZZ_CHECK(count(run.err, "Input file could not open!") == 0);
  // The run input as the reports saw it decides about the output file. An
  // output file that is one of the run's inputs (the run list, the run
  // input, its weather file) is not written, and a line says why.
  const bool nameUsable = usableName(named.outputFile);
  const bool isInput = named.outputFile == "run.txt" || named.outputFile == inputName ||
                       (named.outputFile == named.weatherFile && usableName(named.weatherFile));
  if (named.outputSwitch == 1) {
    FUZZ_CHECK(files.files.count(named.outputFile) == (nameUsable ? 1u : 0u));
    FUZZ_CHECK((nameUsable && !isInput) == (count(run.err, "Output File could not open!") == 0));
    FUZZ_CHECK(isInput == (count(run.err, "\ntarven: cannot write ") == 1));
  }
  return 0;
}
