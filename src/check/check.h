#pragma once
// The input checker: reads run lists, run input files and weather files with
// the program's own readers and says, in the form compilers use, where the
// program would read something other than what the author meant (errors) and
// where a value is read as written but is almost surely a mistake (warnings).
//
//   FILE:LINE:COLUMN: error: MESSAGE
//   FILE:LINE:COLUMN: warning: MESSAGE
//
// Lines and columns count from 1; a column counts bytes (a tab is one).

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/diagnostic.h"
#include "io/file_system.h"
#include "io/run_input.h"
#include "io/tokens.h"
#include "io/weather.h"

namespace tarven {

// Everything one check found, in the order found.
struct CheckReport {
  std::vector<Diagnostic> diagnostics;
  int filesChecked = 0;

  int errors() const;
  int warnings() const;
  // 0 when clean, 1 when there is an error or a warning (2 is kept for
  // mistakes in the command line).
  int exitStatus() const;
  // Adds a diagnostic at byte `offset` of the file's text.
  void add(const std::string& file, std::string_view text, std::size_t offset, Severity severity,
           std::string message);
  // Puts the diagnostics from index `first` on in the order of their lines
  // and columns (they belong to one file).
  void sortFrom(std::size_t first);
};

// Every diagnostic, one per line, then the line with the counts:
// "3 files checked, 1 error, 2 warnings".
void printReport(std::ostream& out, const CheckReport& report);

// What a file holds, as the checker reads it.
enum class FileKind { guess, runList, runInput, weather };

// Tells a run input from a weather file by its content: after the weather
// header (27 tokens) a weather file holds numbers only, a run input file
// label words between its values.
FileKind guessFileKind(std::string_view text);

// Checks of one run input file's text (its byte-order mark already dropped).
// Returns what the program reads from it.
struct CheckedRunInput {
  RunInput input;
  RunInputReading reading;
};
CheckedRunInput checkRunInputText(const std::string& name, std::string_view text,
                                  CheckReport& report);

// Checks of one weather file's text (its byte-order mark already dropped);
// returns the text as parsed for the checks, so that a caller that needs the
// weather too does not parse it again.
WeatherReading checkWeatherText(const std::string& name, std::string_view text,
                                CheckReport& report);

// Checks a run input's planting and emergence dates against the records of
// its weather file, as the program's lookups will match them.
void checkDatesAgainstWeather(const std::string& name, std::string_view text,
                              const CheckedRunInput& run, const WeatherReading& weather,
                              CheckReport& report);

// Runs the model on a completely read run input and its weather file and
// warns about each stage that the run will not reach in that weather: a stage
// whose phase has not passed its threshold by the last record, and a stage
// dated before the stage its phase starts from or before planting or
// emergence (see stageStatuses). The warnings point at the weather file's
// name in the run input.
void checkStagesInWeather(const std::string& name, std::string_view text,
                          const CheckedRunInput& run, const WeatherReading& weather,
                          CheckReport& report);

// Checks a run list and every run input file and weather file its runs name
// (each file once), as the program would read them from the working directory.
void checkRunList(const std::string& listName, FileSystem& files, CheckReport& report);

// Checks one named file of the kind given (or guessed from its content). A
// run input's weather file is opened for the date checks; its own content is
// checked only when it is named too.
void checkFile(const std::string& name, FileKind kind, FileSystem& files, CheckReport& report);

// The whole tool: arguments (without the program name), files, standard
// output for the report, standard error for usage mistakes. Returns the exit
// status.
int checkMain(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
              std::ostream& err);

}  // namespace tarven
