#include "batch/batch.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "batch/tables.h"
#include "io/run_input.h"
#include "io/run_list.h"
#include "report/format.h"
#include "run/messages.h"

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
                    const RunOutcome& run) {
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
  for (const char* name : dailyWeatherColumns) csv << ',' << name;
  for (const DailySeriesColumn& column : dailySeriesColumns) csv << ',' << column.name;
  csv << rowEnd;
}

void writeDailyRows(std::ostream& csv, int position, const std::string& inputFileName,
                    const RunOutcome& run, const WeatherReading& weather) {
  const Season& s = run.model.season;
  const std::string name = csvField(inputFileName);
  for (int day = 1; day <= seasonRecords; ++day) {
    csv << position << ',' << name << ',' << reportedDayOfRecord(s, day);
    for (const TableCell& cell : dailyWeatherCells(weather, day)) csv << ',' << csvCell(cell);
    for (const DailySeriesColumn& column : dailySeriesColumns)
      csv << ',' << shortest((s.*column.series)[day]);
    csv << rowEnd;
  }
}

namespace {

constexpr std::string_view program = "tarven-batch";

// A file the batch writes besides the output files of its runs: a table or
// the results database.
struct BatchFile {
  const std::string& name;  // empty when not written
  const char* what;
};

// The CSV tables of a batch, in the order they are opened.
struct Table {
  BatchFile file;
  std::unique_ptr<OutputFile> output;
};

// Whether two names stand for one file: the same file when both exist, the
// same name in the same folder when not.
bool sameFile(const std::string& a, const std::string& b, FileSystem& files) {
  if (a == b) return true;
  const auto identityA = files.identify(a), identityB = files.identify(b);
  if (identityA || identityB) return identityA == identityB;
  const std::filesystem::path pathA(a), pathB(b);
  if (pathA.filename() != pathB.filename()) return false;
  auto folder = [](const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path().string() : std::string(".");
  };
  const auto folderA = files.identify(folder(pathA));
  return folderA && folderA == files.identify(folder(pathB));
}

// Why the batch must not write its tables and database, before it writes
// any: two of them in one file, or one that already exists and is the run
// list, or a run input file or weather file of a run of the list. Empty when
// they may be written. The run list is read here once more, and each run
// input file for the name of its weather file; a file that does not exist
// yet cannot be an input, and then nothing is read.
std::string batchFileThatIsAnInput(const BatchOptions& options, std::span<const BatchFile> written,
                                   FileSystem& files) {
  for (std::size_t i = 0; i < written.size(); ++i)
    for (std::size_t j = i + 1; j < written.size(); ++j)
      if (!written[i].name.empty() && !written[j].name.empty() &&
          sameFile(written[i].name, written[j].name, files))
        return messages::cannotWrite(written[j].name, std::string("it is ") + written[i].what);
  std::vector<std::pair<FileIdentity, const std::string*>> existing;
  for (const BatchFile& file : written) {
    if (file.name.empty()) continue;
    if (const auto identity = files.identify(file.name))
      existing.emplace_back(*identity, &file.name);
  }
  if (existing.empty()) return {};
  // the name of the batch's file that the file `name` is, if any
  auto writtenAs = [&](const std::string& name) -> const std::string* {
    const auto identity = files.identify(name);
    if (!identity) return nullptr;
    for (const auto& [writtenIdentity, writtenName] : existing)
      if (writtenIdentity == *identity) return writtenName;
    return nullptr;
  };
  if (const std::string* file = writtenAs(options.listName))
    return messages::cannotWrite(*file, "it is the run list");
  const std::unique_ptr<std::istream> list = files.openFile(options.listName);
  if (!list) return {};  // the runs say so
  std::string refusal, lastInput, lastWeather;
  RunListReader names(*list);
  RunListEntry entry;
  while (refusal.empty() && names.next(entry)) {
    if (entry.name == lastInput) continue;
    lastInput = entry.name;
    if (const std::string* file = writtenAs(entry.name)) {
      refusal = messages::cannotWrite(*file, "it is the run input file " + entry.name);
    } else if (files.identify(entry.name)) {
      const LoadedRunInput run = loadRunInput(files, entry.name);
      const std::string& weather = run.input.weatherFile;
      if (weather == lastWeather) continue;
      lastWeather = weather;
      if (const std::string* file = writtenAs(weather))
        refusal = messages::cannotWrite(*file, "it is the weather file of " + entry.name);
    }
  }
  return refusal;
}

}  // namespace

std::optional<long long> countRuns(FileSystem& files, const std::string& listName) {
  const std::unique_ptr<std::istream> list = files.openFile(listName);
  if (!list) return std::nullopt;
  RunListReader names(*list);
  RunListEntry entry;
  long long count = 0;
  while (names.next(entry)) ++count;
  return count;
}

int runBatch(const BatchOptions& options, Console console, FileSystem& files,
             const LocalClock& clock) {
  bool errLineOpen = false;
  if (!console.errLineOpen) console.errLineOpen = &errLineOpen;
  console.program = program;
  const auto errorLine = [&](const std::string& text) {
    writeErrorLine(console, std::string(program) + ": " + text);
  };
  Table tables[] = {{{options.stagesFile, "the stages table"}, nullptr},
                    {{options.dailyFile, "the daily table"}, nullptr}};
  const BatchFile written[] = {
      tables[0].file, tables[1].file, {options.resultsFile, "the results database"}};
  if (const std::string refusal = batchFileThatIsAnInput(options, written, files);
      !refusal.empty()) {
    errorLine(refusal);
    return 2;
  }
  // the files no output file of a run may replace: the run list, the tables
  // and the database
  std::vector<KeptFile> kept;
  std::vector<FileIdentity> keep;
  if (const auto identity = files.identify(options.listName)) {
    kept.push_back({*identity, "the run list"});
    keep.push_back(*identity);
  }
  for (Table& table : tables) {
    if (table.file.name.empty()) continue;
    WriteResult opened;
    table.output = files.createFile(table.file.name, keep, opened);
    if (!table.output) {
      const std::string reason = opened.status == WriteStatus::isKept
                                     ? "it is " + kept[opened.kept].what
                                 : opened.error == EWOULDBLOCK ? "another process is writing it"
                                                               : std::strerror(opened.error);
      errorLine(messages::cannotWrite(table.file.name, reason));
      return 2;
    }
    kept.push_back({table.output->identity(), table.file.what});
    keep.push_back(table.output->identity());
  }
  std::unique_ptr<ResultsDatabase> results;
  if (!options.resultsFile.empty()) {
    std::string why;
    results = ResultsDatabase::open(options.resultsFile, options.existingResults, clock(),
                                    options.seasonStart, why);
    if (!results) {
      errorLine(why);
      return 2;
    }
    if (const auto identity = files.identify(options.resultsFile))
      kept.push_back({*identity, "the results database"});
  }
  const auto resultsFailed = [&] {
    errorLine(messages::cannotWrite(options.resultsFile, results->error()));
    return 2;
  };
  std::ostringstream rows;  // the rows of one run, written to their table at once
  auto put = [&rows](Table& table) {
    table.output->write(rows.str());
    rows.str("");
  };
  if (tables[0].output) {
    writeStagesHeader(rows);
    put(tables[0]);
  }
  if (tables[1].output) {
    writeDailyHeader(rows);
    put(tables[1]);
  }

  // the run list is read as the interactive program reads it: one name at a time
  RunListFile names(files, options.listName);
  if (!names.opened()) {
    console.err << messages::runListNotOpened(options.listName);
    *console.errLineOpen = true;
    return 1;
  }
  std::optional<ProgressLine> progress;
  if (options.progress)
    progress.emplace(console.err, "run", "runs",
                     options.countRuns ? countRuns(files, options.listName) : std::nullopt,
                     options.progressClock);
  std::ostream discard(nullptr);  // --quiet: the console output goes nowhere
  const Console runConsole{console.in, options.quiet ? discard : console.out,
                           progress ? progress->messages() : console.err, console.errLineOpen,
                           program};
  bool failed = false;
  int position = 0;
  RunListEntry entry;
  WeatherCache weather = options.seasonStart ? WeatherCache(*options.seasonStart) : WeatherCache();
  while (names.next(entry)) {
    ++position;
    const RunOutcome run =
        doRun(entry.name, runConsole, files, clock, weather, options.outputFiles, kept);
    failed = failed || !run.failures.empty();
    if (tables[0].output) {
      writeStagesRow(rows, position, entry.name, run);
      put(tables[0]);
    }
    if (tables[1].output) {
      writeDailyRows(rows, position, entry.name, run, weather.lastLoaded());
      put(tables[1]);
    }
    if (results && !results->add(position, entry.name, run, weather.lastLoaded()))
      return resultsFailed();
    if (progress) progress->advance();
  }
  progress.reset();  // the last line, before any message below
  if (results && !results->finish()) return resultsFailed();
  // the end of a run list longer than the read limit
  if (const auto limit = names.cutAtLimit()) {
    errorLine(messages::readInPart(options.listName, *limit));
    failed = true;
  }
  int status = failed ? 1 : 0;
  for (Table& table : tables) {
    if (!table.output) continue;
    if (const WriteResult closed = table.output->close(); !closed.ok()) {
      errorLine(messages::cannotWrite(table.file.name, std::strerror(closed.error)));
      status = 2;
    }
  }
  return status;
}

}  // namespace tarven
