// The command line of tarven-batch.

#include "batch/batch.h"
#include "cli/command_line.h"

namespace tarven {

// When parseArguments yields a status, that status is returned and nothing is run; otherwise the
// filled options, with the terminal's answers about progress, go to runBatch.
int batchMain(const std::vector<std::string>& arguments, Console console, FileSystem& files,
              const LocalClock& clock, const ToolTerminal& terminal) {
  BatchOptions options;
  CLI::App app(
      "Does the runs of a run list (run.txt unless --list names another) without the\n"
      "dialogue, exactly as the interactive program does them: the same output files,\n"
      "the same console summaries on standard output, the same messages on standard\n"
      "error. Names are paths from the working directory. On a terminal, a progress\n"
      "line on standard error shows the runs done, their rate and the time left.",
      "tarven-batch");
  describeTool(app,
               "Output files and tables are written over in place under a lock; one that is\n"
               "the run list, a table, the database or an input file of its run is not written.\n"
               "Exit status: 0; 1 when a run gave a failure message (a file that could not be\n"
               "opened, an output file not written, or an input file whose reading stopped\n"
               "early); 2 when a CSV file or the database cannot be written or is an input of\n"
               "the batch, when an argument is wrong, or when standard output cannot be\n"
               "written.");
  app.add_option("--list", options.listName, "The run list")
      ->type_name("FILE")
      ->check(nonEmptyName);
  app.add_option("--stages", options.stagesFile, "Write one CSV row of stage dates per run")
      ->type_name("FILE.csv")
      ->check(nonEmptyName);
  app.add_option("--daily", options.dailyFile,
                 "Write one CSV row per run and day: date, weather and daily series")
      ->type_name("FILE.csv")
      ->check(nonEmptyName);
  app.add_option("--results", options.resultsFile,
                 "Write the results into one SQLite database: tables runs, stages, daily,\n"
                 "parameters and meta; an existing one is refused unless --append adds the\n"
                 "runs to it or --replace makes it anew")
      ->type_name("FILE.sqlite")
      ->check(nonEmptyName);
  // The pointer is kept so that --replace below can exclude it: both flags set existingResults,
  // and together they are refused rather than letting the later one win.
  CLI::Option* append =
      app.add_flag_callback(
             "--append", [&options] { options.existingResults = ExistingResults::append; },
             "Add the runs to the database of --results")
          ->needs("--results");
  app.add_flag_callback(
         "--replace", [&options] { options.existingResults = ExistingResults::replace; },
         "Make the database of --results anew")
      ->needs("--results")
      ->excludes(append);
  app.add_flag_callback(
      "--no-output-files", [&options] { options.outputFiles = false; },
      "Write no output file for the runs");
  app.add_flag("--quiet", options.quiet, "Print no console summaries");
  // This callback runs only after the validator below has accepted the text, so parseIsoDate gives
  // a date here and seasonStart is never set to an empty value from the command line.
  app.add_option_function<std::string>(
         "--season-start",
         [&options](const std::string& date) { options.seasonStart = parseIsoDate(date); },
         "Simulate the 365 days from this date, taken from weather files that hold\n"
         "consecutive days of several years; days of year in run inputs mean their\n"
         "first occurrence from it")
      ->type_name("YYYY-MM-DD")
      ->check(CLI::Validator(
          [](const std::string& date) {
            // An empty string tells CLI11 the value is valid; any other text is the error it
            // reports.
            return parseIsoDate(date) ? std::string() : "needs a date as YYYY-MM-DD";
          },
          "", "ISO date"));
  if (const std::optional<int> status = parseArguments(app, arguments, console.out, console.err))
    return *status;
  // For example, with both streams on a terminal and no --quiet, this is false, because the
  // console summaries would mix with the progress line; with --quiet it is true.
  options.progress = terminal.errIsTerminal && (options.quiet || !terminal.outIsTerminal);
  // Counting reads the list once before the runs read it again, so it is done only for a regular
  // file; a pipe would be used up by the count.
  options.countRuns = options.progress && terminal.isRegularFile(options.listName);
  return runBatch(options, console, files, clock);
}

}  // namespace tarven
