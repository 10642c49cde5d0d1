#include "batch/batch.h"

#include <istream>
#include <memory>

#include "app/messages.h"
#include "batch/tables.h"
#include "io/run_list.h"
#include "report/format.h"

namespace tarven {

namespace {

constexpr const char* rowEnd = "\r\n";

}  // namespace

void writeStagesHeader(std::ostream& csv) {
  const char* separator = "";
  for (const TableColumn& column : stagesColumns()) {
    csv << separator << column.name;
    separator = ",";
  }
  csv << rowEnd;
}

void writeStagesRow(std::ostream& csv, int position, const std::string& inputFileName,
                    const CompletedRun& run) {
  const char* separator = "";
  for (const TableCell& cell :
       stagesRow(position, inputFileName, run.input, run.model, run.failures)) {
    csv << separator << csvCell(cell);
    separator = ",";
  }
  csv << rowEnd;
}

void writeDailyHeader(std::ostream& csv) {
  csv << "position,input_file,doy";
  for (const DailySeriesColumn& column : dailySeriesColumns) csv << ',' << column.name;
  csv << rowEnd;
}

void writeDailyRows(std::ostream& csv, int position, const std::string& inputFileName,
                    const CompletedRun& run) {
  const Season& s = run.model.season;
  const std::string name = csvField(inputFileName);
  for (int day = 1; day <= seasonRecords; ++day) {
    csv << position << ',' << name << ',' << reportedDayOfRecord(s, day);
    for (const DailySeriesColumn& column : dailySeriesColumns)
      csv << ',' << shortest((s.*column.series)[day]);
    csv << rowEnd;
  }
}

int runBatch(const BatchOptions& options, Console console, FileSystem& files,
             const LocalClock& clock) {
  std::unique_ptr<std::ostream> stages, daily;
  for (auto [name, table] :
       {std::pair{&options.stagesFile, &stages}, std::pair{&options.dailyFile, &daily}}) {
    if (name->empty()) continue;
    *table = files.createFile(*name);
    if (!*table) {
      console.err << "tarven-batch: cannot create " << *name << '\n';
      return 2;
    }
  }
  std::unique_ptr<ResultsDatabase> results;
  if (!options.resultsFile.empty()) {
    std::string why;
    results = ResultsDatabase::open(options.resultsFile, options.existingResults, clock(),
                                    options.seasonStart, why);
    if (!results) {
      console.err << "tarven-batch: " << why << '\n';
      return 2;
    }
  }
  const auto resultsFailed = [&] {
    console.err << "tarven-batch: cannot write " << options.resultsFile << ": " << results->error()
                << '\n';
    return 2;
  };
  if (stages) writeStagesHeader(*stages);
  if (daily) writeDailyHeader(*daily);

  // the run list is read as the interactive program reads it: one name at a time
  const std::unique_ptr<std::istream> list = files.openFile(options.listName);
  if (!list) {
    console.err << messages::runListNotOpened(options.listName);
    return 1;
  }
  std::ostream discard(nullptr);  // --quiet: the console output goes nowhere
  bool errLineOpen = false;
  const Console runConsole{console.in, options.quiet ? discard : console.out, console.err,
                           console.errLineOpen ? console.errLineOpen : &errLineOpen};
  bool failed = false;
  int position = 0;
  RunListReader names(*list);
  RunListEntry entry;
  WeatherCache weather = options.seasonStart ? WeatherCache(*options.seasonStart) : WeatherCache();
  while (names.next(entry)) {
    ++position;
    const CompletedRun run =
        doRun(entry.name, runConsole, files, clock, weather, options.outputFiles);
    failed = failed || !run.failures.empty();
    if (stages) writeStagesRow(*stages, position, entry.name, run);
    if (daily) writeDailyRows(*daily, position, entry.name, run);
    if (results && !results->add(position, entry.name, run)) return resultsFailed();
  }
  if (results && !results->finish()) return resultsFailed();
  for (auto [name, table] :
       {std::pair{&options.stagesFile, &stages}, std::pair{&options.dailyFile, &daily}}) {
    if (*table && !table->get()->flush()) {
      console.err << "tarven-batch: cannot write " << *name << '\n';
      return 2;
    }
  }
  return failed ? 1 : 0;
}

namespace {

const char* const batchUsage =
    "usage: tarven-batch [--list FILE] [--stages FILE.csv] [--daily FILE.csv] [--quiet]\n"
    "                    [--season-start YYYY-MM-DD]\n"
    "                    [--results FILE.sqlite [--append|--replace]] [--no-output-files]\n"
    "Does the runs of a run list (run.txt unless --list names another) without the\n"
    "dialogue, exactly as the interactive program does them: the same output files,\n"
    "the same console summaries on standard output, the same messages on standard\n"
    "error. Names are paths from the working directory.\n"
    "  --list FILE         the run list\n"
    "  --stages FILE.csv   write one CSV row of stage dates per run\n"
    "  --daily FILE.csv    write one CSV row per run and day of the daily series\n"
    "  --results FILE.sqlite\n"
    "                      write the results into one SQLite database: tables runs,\n"
    "                      stages, daily, parameters and meta; an existing one is\n"
    "                      refused unless --append adds the runs to it or --replace\n"
    "                      makes it anew\n"
    "  --no-output-files   write no output file for the runs\n"
    "  --quiet             print no console summaries\n"
    "  --season-start YYYY-MM-DD\n"
    "                      simulate the 365 days from this date, taken from weather\n"
    "                      files that hold consecutive days of several years; days\n"
    "                      of year in run inputs mean their first occurrence from it\n"
    "Exit status: 0; 1 when a run gave a failure message (a file that could not be\n"
    "opened, or an input file whose reading stopped early); 2 when a CSV file or the\n"
    "database cannot be written or an argument is wrong.\n";

}  // namespace

int batchMain(const std::vector<std::string>& arguments, Console console, FileSystem& files,
              const LocalClock& clock) {
  BatchOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    std::string* value = a == "--list"      ? &options.listName
                         : a == "--stages"  ? &options.stagesFile
                         : a == "--daily"   ? &options.dailyFile
                         : a == "--results" ? &options.resultsFile
                                            : nullptr;
    if (value) {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        console.err << "tarven-batch: " << a << " needs a file name\n" << batchUsage;
        return 2;
      }
      *value = arguments[++i];
    } else if (a == "--season-start") {
      const std::optional<CalendarDate> start =
          i + 1 < arguments.size() ? parseIsoDate(arguments[i + 1]) : std::nullopt;
      if (!start) {
        console.err << "tarven-batch: --season-start needs a date as YYYY-MM-DD\n" << batchUsage;
        return 2;
      }
      options.seasonStart = start;
      ++i;
    } else if (a == "--quiet") {
      options.quiet = true;
    } else if (a == "--no-output-files") {
      options.outputFiles = false;
    } else if (a == "--append" || a == "--replace") {
      const ExistingResults wanted =
          a == "--append" ? ExistingResults::append : ExistingResults::replace;
      if (options.existingResults != ExistingResults::refuse && options.existingResults != wanted) {
        console.err << "tarven-batch: --append and --replace exclude each other\n" << batchUsage;
        return 2;
      }
      options.existingResults = wanted;
    } else if (a == "--help" || a == "-h") {
      console.out << batchUsage;
      return 0;
    } else {
      console.err << "tarven-batch: unknown argument '" << a << "'\n" << batchUsage;
      return 2;
    }
  }
  if (options.existingResults != ExistingResults::refuse && options.resultsFile.empty()) {
    console.err << "tarven-batch: --append and --replace need --results\n" << batchUsage;
    return 2;
  }
  return runBatch(options, console, files, clock);
}

}  // namespace tarven
