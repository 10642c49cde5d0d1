// The input checker: which files to check, in what order, and the report.

#include "check/check.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "io/run_list.h"
#include "run/messages.h"

namespace tarven {

int CheckReport::errors() const {
  return static_cast<int>(
      std::count_if(diagnostics.begin(), diagnostics.end(),
                    [](const Diagnostic& d) { return d.severity == Severity::error; }));
}

int CheckReport::warnings() const {
  return static_cast<int>(
      std::count_if(diagnostics.begin(), diagnostics.end(),
                    [](const Diagnostic& d) { return d.severity == Severity::warning; }));
}

int CheckReport::exitStatus() const { return errors() > 0 || warnings() > 0 ? 1 : 0; }

void CheckReport::add(const std::string& file, std::string_view text, std::size_t offset,
                      Severity severity, std::string message) {
  diagnostics.push_back(diagnosticAt(file, text, offset, severity, std::move(message)));
}

void CheckReport::sortFrom(std::size_t first) {
  if (first >= diagnostics.size()) return;
  std::stable_sort(diagnostics.begin() + static_cast<std::ptrdiff_t>(first), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     if (a.where.line != b.where.line) return a.where.line < b.where.line;
                     return a.where.column < b.where.column;
                   });
}

namespace {

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void printReport(std::ostream& out, const CheckReport& report) {
  for (const Diagnostic& d : report.diagnostics) out << diagnosticLine(d) << '\n';
  out << counted(report.filesChecked, "file", "files") << " checked, "
      << counted(report.errors(), "error", "errors") << ", "
      << counted(report.warnings(), "warning", "warnings") << '\n';
}

FileKind guessFileKind(std::string_view text) {
  // the tokens after a weather header are the numbers of its records; a run
  // input file has label words among them
  TokenCursor cursor{text};
  int token = 0, numbers = 0, afterHeader = 0;
  std::string_view sixth, ninth;
  while (skipWord(cursor) && token < 160) {
    ++token;
    const std::string_view word = wordAt(text, cursor.tokenStart);
    if (token == 6) sixth = word;
    if (token == 9) ninth = word;
    if (token > weatherHeaderTokens) {
      ++afterHeader;
      if (scanReal(word) > 0) ++numbers;
    }
  }
  if (afterHeader > 0)
    return numbers * 5 >= afterHeader * 4 ? FileKind::weather : FileKind::runInput;
  // a short file: the weather header has its latitude at token 6, a run
  // input its planting day of year at token 9
  const bool latitudeAt6 = scanReal(sixth) > 0;
  const bool wholeAt9 = scanInt(ninth) > 0;
  return latitudeAt6 && !wholeAt9 ? FileKind::weather : FileKind::runInput;
}

namespace {

// A weather file as a check has read it.
struct LoadedWeather {
  bool opened = false;
  bool contentChecked = false;
  std::string text;
  WeatherReading file;  // what the program reads from it
};

// The files of one check, each weather file read from the file system once.
struct CheckSession {
  FileSystem& files;
  CheckReport& report;
  std::set<std::string> runInputsChecked{};
  std::map<std::string, LoadedWeather> weatherFiles{};  // by name
  std::string listName{};                               // the run list checked, if any

  // Reads a file as the program does; false when it cannot be opened.
  bool read(const std::string& name, std::string& text) {
    const FileRead read = files.readFile(name, text);
    if (!read) return false;
    if (read.cutAtLimit)
      report.add(name, "", 0, Severity::error,
                 "the file is longer than " + std::to_string(files.readLimit) +
                     " bytes; the program reads no further");
    dropByteOrderMark(text);
    return true;
  }

  // An output file that is one of the inputs of its run, or the run list:
  // the program refuses to write it.
  void outputThatIsAnInput(const std::string& name, std::string_view text,
                           const CheckedRunInput& run) {
    static const int outputFileField =
        static_cast<int>(std::find_if(std::begin(runInputFields), std::end(runInputFields),
                                      [](const RunInputField& f) {
                                        return f.name == std::string_view("outputFile");
                                      }) -
                         std::begin(runInputFields));
    if (run.reading.fieldsRead <= outputFileField || run.input.outputSwitch != 1) return;
    const auto output = files.identify(run.input.outputFile);
    if (!output) return;
    using Input = std::pair<const std::string*, const char*>;
    for (auto [input, what] : {Input{&name, "this run input file"},
                               Input{&run.input.weatherFile, "the weather file of this run"},
                               Input{&listName, "the run list"}}) {
      if (input->empty() || files.identify(*input) != output) continue;
      report.add(name, text, run.reading.spans[outputFileField].begin, Severity::error,
                 "output file '" + run.input.outputFile + "' is " + what +
                     "; the program does not write it and reports \"" +
                     std::string(messages::outputFileNotOpened) + "\"");
      return;
    }
  }

  void cannotOpen(const std::string& name, const char* what) {
    report.add(name, "", 0, Severity::error, std::string("cannot open this ") + what);
  }

  LoadedWeather& weather(const std::string& name) {
    auto [entry, fresh] = weatherFiles.try_emplace(name);
    LoadedWeather& wx = entry->second;
    if (fresh) {
      wx.opened = read(name, wx.text);
      if (wx.opened) parseWeatherFile(wx.text, wx.file);
    }
    return wx;
  }

  void weatherContent(const std::string& name, std::string_view text) {
    ++report.filesChecked;
    const std::size_t first = report.diagnostics.size();
    checkWeatherText(name, text, report);
    report.sortFrom(first);
  }

  // A run input file's own checks and those against its weather file, in the
  // order of its text; then, when `checkWeatherContent`, the weather file's
  // own checks the first time a run names it.
  void runInput(const std::string& name, const std::string& text, bool checkWeatherContent) {
    ++report.filesChecked;
    const std::size_t first = report.diagnostics.size();
    const CheckedRunInput run = checkRunInputText(name, text, report);
    outputThatIsAnInput(name, text, run);
    if (run.reading.fieldsRead == 0) {  // no weather file named
      report.sortFrom(first);
      return;
    }
    const std::string& weatherName = run.input.weatherFile;
    LoadedWeather& wx = weather(weatherName);
    if (wx.opened) {
      // a header that cannot be read has its own error, and no record follows
      if (wx.file.headerComplete) {
        checkDatesAgainstWeather(name, text, run, wx.file, report);
        checkStagesInWeather(name, text, run, wx.file, report);
      }
    } else {
      report.add(name, text, run.reading.spans[0].begin, Severity::error,
                 "weather file '" + weatherName +
                     "' cannot be opened; every weather pass of the run reports \"" +
                     std::string(messages::weatherFileNotOpened) + "\"");
    }
    report.sortFrom(first);
    if (checkWeatherContent && wx.opened && !wx.contentChecked) {
      wx.contentChecked = true;
      weatherContent(weatherName, wx.text);
    }
  }
};

}  // namespace

void checkRunList(const std::string& listName, FileSystem& files, CheckReport& report) {
  CheckSession session{files, report};
  session.listName = listName;
  std::string list;
  if (!session.read(listName, list)) {
    session.cannotOpen(listName, "run list");
    return;
  }
  ++report.filesChecked;
  std::istringstream listStream(list);
  RunListReader names(listStream);
  RunListEntry entry;
  while (names.next(entry)) {
    if (!session.runInputsChecked.insert(entry.name).second) continue;
    std::string text;
    if (!session.read(entry.name, text)) {
      report.add(listName, list, entry.offset, Severity::error,
                 "run input file '" + entry.name +
                     "' does not exist or cannot be opened; its "
                     "run reports \"" +
                     std::string(messages::inputFileNotOpened) + "\"");
      continue;
    }
    session.runInput(entry.name, text, true);
  }
}

void checkFile(const std::string& name, FileKind kind, FileSystem& files, CheckReport& report) {
  if (kind == FileKind::runList) {
    checkRunList(name, files, report);
    return;
  }
  CheckSession session{files, report};
  std::string text;
  if (!session.read(name, text)) {
    session.cannotOpen(name, "file");
    return;
  }
  if (kind == FileKind::guess) kind = guessFileKind(text);
  if (kind == FileKind::weather) {
    session.weatherContent(name, text);
  } else {
    session.runInput(name, text, false);
  }
}

}  // namespace tarven
