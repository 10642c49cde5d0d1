#pragma once
// Batch runs: the runs of a run list without the dialogue, exactly as the
// interactive program does them (the same output files, console summaries
// and failure messages), with the results also written as CSV tables for
// analysis: one row of stage dates per run, and one row per run and day of
// the daily series.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/results_db.h"
#include "cli/progress.h"
#include "io/calendar.h"
#include "io/file_system.h"
#include "io/run_list.h"
#include "run/run.h"

namespace tarven {

struct BatchOptions {
  std::string listName{runListName};  // the run list, a path from the working directory
  std::string stagesFile;             // stage dates CSV; empty = not written
  std::string dailyFile;              // daily series CSV; empty = not written
  std::string resultsFile;            // SQLite database of the results; empty = not written
  ExistingResults existingResults = ExistingResults::refuse;  // when resultsFile exists
  bool outputFiles = true;  // the output file of each run that asks for one
  bool quiet = false;       // no console summaries (nor S3 messages) on standard output
  // The season of 365 days from this date, from weather files of several
  // years; none: the first 365 records of each file, as the program reads them.
  std::optional<CalendarDate> seasonStart;
  // A progress line on standard error (cli/progress.h), for a terminal.
  bool progress = false;
  // The names of the list are counted first, for the time left; only for a
  // list that can be read twice (a file, not a pipe).
  bool countRuns = false;
  ProgressLine::Clock progressClock = steadySeconds;
};

// The stages table: a header row, then one row per run, with the columns of
// stagesColumns() (batch/tables.h). Rows end with CR LF (RFC 4180).
void writeStagesHeader(std::ostream& csv);
void writeStagesRow(std::ostream& csv, int position, const std::string& inputFileName,
                    const RunOutcome& run);

// The daily table: a header row, then per run one row for each day of year
// 1 to 365: position, run input name, day of year, the weather of the day
// (dailyWeatherColumns, from `weather`, the weather file as the run read it)
// and the series of dailySeriesColumns (batch/tables.h), in their shortest
// exact decimal form. Rows end with CR LF.
void writeDailyHeader(std::ostream& csv);
void writeDailyRows(std::ostream& csv, int position, const std::string& inputFileName,
                    const RunOutcome& run, const WeatherReading& weather);

// Does the runs of the list, writing the tables asked for. Each table is
// written a run at a time: the rows of a run reach the file whole, so a
// batch that is killed leaves whole rows, which say which runs finished. A
// table or results database that is the run list, another of them, or (when
// it exists already) a run input or weather file of a run of the list is
// refused before anything is written; an output file of a run that is the
// run list, a table or the database is not written. Returns the exit status:
// 0, 1 when a run (or the list) gave a failure message or an input file's
// reading stopped early, 2 when a table or the results database is refused
// or cannot be written (a table whose write fails is left empty; the runs
// stop at a database write failure, and the database keeps what was
// committed).
int runBatch(const BatchOptions& options, Console console, FileSystem& files,
             const LocalClock& clock);

// The number of names in a run list; nothing when it cannot be opened.
std::optional<long long> countRuns(FileSystem& files, const std::string& listName);

// The whole tool: arguments (without the program name), the console, files,
// clock and what it runs on. Returns the exit status (2 also for a mistake in
// the arguments). The progress line is drawn when standard error is a
// terminal, and standard output is not the terminal too (where the console
// summaries would mix with it) or --quiet drops them.
int batchMain(const std::vector<std::string>& arguments, Console console, FileSystem& files,
              const LocalClock& clock, const ToolTerminal& terminal = {});

}  // namespace tarven
