/*
 * Builds every combination of a design table's values as run inputs. readDesign checks a CSV whose
 * header names run input fields and whose columns list distinct values. designSize multiplies the
 * value counts, and designRun decodes a run index into one value per field, set on a copy of the
 * base run input and named after them. designMain makes two passes over the indices: the first
 * checks names, existing files and formatting, and the second writes each run input and then the
 * run list.
 */
#include "design/design.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <stdexcept>

#include "cli/command_line.h"
#include "io/csv.h"
#include "io/tokens.h"
#include "run/messages.h"

namespace tarven {

namespace {

template <typename Number>
std::string exactText(Number value) {
  // With no format given, to_chars writes the shortest text that reads back as the same value, so
  // 3.5f gives "3.5".
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Reads one value into its field of `input` as the run input reader reads
// it; false when the whole text is not one value of the field's kind.
struct SetValue {
  RunInput& input;
  std::string_view text;
  // True only when the reading succeeded and used up the whole text, so "3.5x" is refused rather
  // than read as 3.5.
  bool whole(bool read, const TokenCursor& cursor) const {
    return read && cursor.pos == text.size();
  }
  bool operator()(std::string RunInput::*m) const {
    // A text field takes the cell as it is, but not an empty one or one holding a blank, which
    // would not be one value.
    if (text.empty() || std::any_of(text.begin(), text.end(), isBlank)) return false;
    input.*m = std::string(text);
    return true;
  }
  bool operator()(int RunInput::*m) const {
    TokenCursor cursor{text};
    return whole(readInt(cursor, input.*m), cursor);
  }
  bool operator()(float RunInput::*m) const {
    TokenCursor cursor{text};
    // A reading that gives infinity or NaN is refused.
    return whole(readFloat(cursor, input.*m), cursor) && std::isfinite(input.*m);
  }
  bool operator()(double RunInput::*m) const {
    TokenCursor cursor{text};
    return whole(readDouble(cursor, input.*m), cursor) && std::isfinite(input.*m);
  }
};

// The value of a field as the run input file will hold it.
struct WrittenValue {
  const RunInput& input;
  std::string operator()(std::string RunInput::*m) const { return input.*m; }
  template <typename Number>
  std::string operator()(Number RunInput::*m) const {
    // Numbers go through exactText, so "3.50" and "3.5" give the same written value.
    return exactText(input.*m);
  }
};

// A piece of a run's name that says which value of a field it has.
std::string nameTag(const RunInputField& field, const RunInput& input) {
  const std::string fieldName = field.name;
  std::string value = std::visit(WrittenValue{input}, field.member);
  std::string tag;
  // A weather file is tagged by its bare name: "data/NEWYORK_2015.txt" gives "NEWYORK_2015", and
  // the dot > 0 test keeps a name whose only dot leads it.
  if (fieldName == "weatherFile") {
    const std::size_t slash = value.find_last_of('/');
    if (slash != std::string::npos) value.erase(0, slash + 1);
    const std::size_t dot = value.find_last_of('.');
    if (dot != std::string::npos && dot > 0) value.erase(dot);
    tag = value;
  } else if (fieldName == "cultivarName" || fieldName == "outputFile") {
    tag = value;
  } else {
    const std::pair<const char*, const char*> shortNames[] = {
        {"maturityGroup", "mg"},    {"plantingDoy", "doy"},   {"emergenceDoy", "edoy"},
        {"plantingDepth", "depth"}, {"stemType", "stem"},     {"plantingMonth", "month"},
        {"plantingDay", "day"},     {"paramOption", "option"}};
    const auto found = std::find_if(std::begin(shortNames), std::end(shortNames),
                                    [&](const auto& s) { return fieldName == s.first; });
    // Other fields get their short prefix if listed, else the field name, then the written value:
    // maturityGroup 3.5 gives "mg3.5".
    tag = (found != std::end(shortNames) ? found->second : fieldName) + value;
  }
  // a name is a path from the working directory: no folders, no blanks
  for (char& c : tag)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == '_'))
      c = '-';
  return tag;
}

constexpr std::size_t largestDesign = 1000000;

}  // namespace

std::vector<DesignFactor> readDesign(std::string_view csv, std::string& error) {
  const CsvReading table = readCsv("", csv, CsvQuoting::standard);
  if (table.error) {
    error = "line " + std::to_string(table.error->where.line) + ": " + table.error->message;
    return {};
  }
  const std::vector<CsvRecord>& rows = table.records;
  if (rows.empty()) {
    error = "the table is empty; its first line names the run input fields of its columns";
    return {};
  }
  std::vector<DesignFactor> factors;
  // Each header cell must match a field name exactly, and each field may head only one column;
  // factors follow the column order.
  for (const CsvCell& cell : rows.front().cells) {
    const std::string& name = cell.text;
    const auto field = std::find_if(std::begin(runInputFields), std::end(runInputFields),
                                    [&](const RunInputField& f) { return name == f.name; });
    if (field == std::end(runInputFields)) {
      error = "'" + name + "' is no run input field (tarven-design --help lists them)";
      return {};
    }
    for (const DesignFactor& f : factors)
      if (f.field == &*field) {
        error = "the field " + name + " heads two columns";
        return {};
      }
    factors.push_back({&*field, {}});
  }
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<CsvCell>& row = rows[r].cells;
    // Cells past the header's width are allowed only when empty, as trailing commas leave them.
    if (row.size() > factors.size() &&
        std::any_of(row.begin() + static_cast<std::ptrdiff_t>(factors.size()), row.end(),
                    [](const CsvCell& c) { return !c.text.empty(); })) {
      error = "line " + std::to_string(r + 1) + " has more values than the header has fields";
      return {};
    }
    for (std::size_t c = 0; c < row.size() && c < factors.size(); ++c) {
      const std::string& value = row[c].text;
      // Empty cells are skipped, so columns may differ in length, as in the help's example.
      if (value.empty()) continue;
      DesignFactor& factor = factors[c];
      // The value is tried on a scratch RunInput only to learn whether it is valid for the field.
      RunInput probe;
      if (!std::visit(SetValue{probe, value}, factor.field->member)) {
        error = "line " + std::to_string(r + 1) + ": '" + value + "' is not a value of " +
                factor.field->name;
        return {};
      }
      // two texts of one value ("3.5" and "3.50") would give two equal runs
      const std::string written = std::visit(WrittenValue{probe}, factor.field->member);
      // Each earlier level is read again and written the same way, so a "3.50" after a "3.5"
      // counts as listed twice.
      for (const std::string& level : factor.levels) {
        RunInput other;
        std::visit(SetValue{other, level}, factor.field->member);
        if (std::visit(WrittenValue{other}, factor.field->member) == written) {
          error = "line " + std::to_string(r + 1) + ": " + factor.field->name + " " + value +
                  " is listed twice";
          return {};
        }
      }
      // The cell's own text is kept; designRun reads it again when it builds a run.
      factor.levels.push_back(value);
    }
  }
  // A column with only empty cells would make the design size zero.
  for (const DesignFactor& factor : factors)
    if (factor.levels.empty()) {
      error = std::string("the column ") + factor.field->name + " has no value";
      return {};
    }
  return factors;
}

std::size_t designSize(const std::vector<DesignFactor>& factors) {
  // No factor gives zero runs; otherwise the product of the level counts, e.g. 3 x 3 x 2 = 18.
  std::size_t size = factors.empty() ? 0 : 1;
  for (const DesignFactor& factor : factors) {
    // Once past largestDesign the product is left unfinished, so the result then only shows that
    // the design is too large.
    if (size > largestDesign) break;  // no overflow: the caller refuses it anyway
    size *= factor.levels.size();
  }
  return size;
}

// Expects every factor to have a level, index below designSize(factors), and folder empty or
// ending in '/'.
DesignRun designRun(const RunInput& base, const std::vector<DesignFactor>& factors,
                    std::size_t index, const std::string& folder) {
  DesignRun run{"", base};
  // the last column varies fastest
  std::vector<std::size_t> choice(factors.size());
  // Mixed-radix decoding: with 3, 3 and 2 levels, index 7 gives 7 % 2 = 1 (index 3), 3 % 3 = 0
  // (index 1), 1 % 3 = 1, so levels {1, 0, 1}.
  for (std::size_t f = factors.size(); f-- > 0;) {
    choice[f] = index % factors[f].levels.size();
    index /= factors[f].levels.size();
  }
  bool outputFileSet = false;
  for (std::size_t f = 0; f < factors.size(); ++f) {
    std::visit(SetValue{run.input, factors[f].levels[choice[f]]}, factors[f].field->member);
    if (!run.name.empty()) run.name += '_';
    // Tagged after the level is set, so the name shows the written value; the tags are joined with
    // '_'.
    run.name += nameTag(*factors[f].field, run.input);
    outputFileSet = outputFileSet || std::string(factors[f].field->name) == "outputFile";
  }
  // Without an outputFile factor the output goes beside the run input, e.g.
  // "runs/mg3.5_doy135.out".
  if (!outputFileSet) run.input.outputFile = folder + run.name + ".out";
  return run;
}

namespace {

std::string fieldNameList() {
  std::string list;
  std::size_t lineLength = 0;
  for (const RunInputField& field : runInputFields) {
    const std::string name = field.name;
    // Names are packed into lines of at most 78 characters, each line indented by two spaces.
    if (lineLength + name.size() + 2 > 78) {
      list += "\n";
      lineLength = 0;
    }
    list += (lineLength == 0 ? "  " : " ") + name;
    lineLength += name.size() + (lineLength == 0 ? 2 : 1);
  }
  return list;
}

}  // namespace

int designMain(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
               std::ostream& err, const std::function<bool(const std::string&)>& makeFolder) {
  CLI::App app(
      "Writes the run inputs of a factorial design and the run list that names them:\n"
      "every combination of the values that DESIGN.csv lists for some fields of\n"
      "BASE (a run input file), each run named after its values\n"
      "(mg3.5_doy135_NEWYORK_2015.txt). Each run writes its output file beside its\n"
      "run input (NAME.out) unless the design sets outputFile. Names are paths from\n"
      "the working directory, where tarven or tarven-batch will do the runs.",
      "tarven-design");
  describeTool(app,
               "DESIGN.csv: a header of field names, and under each the values of that\n"
               "field, one a cell, down the column; the first column varies slowest.\n"
               "  maturityGroup,plantingDoy,weatherFile\n"
               "  2.5,120,NEWYORK_2015.txt\n"
               "  3.5,135,SEATTLE_2014.txt\n"
               "  4.5,150,\n"
               "gives 3 x 3 x 2 = 18 runs. The fields, in the order of a run input file:\n" +
                   fieldNameList() +
                   "\nExit status: 0 done; 1 a file could not be written; 2 wrong use (nothing\n"
                   "is written).");
  std::string baseName, designName, folder, listName = "run.txt";
  bool force = false;
  app.add_option("BASE", baseName, "The run input whose values the runs share")
      ->required()
      ->type_name("BASE.txt")
      ->check(nonEmptyName);
  app.add_option("DESIGN", designName, "The values of the fields that vary")
      ->required()
      ->type_name("DESIGN.csv")
      ->check(nonEmptyName);
  app.add_option("--folder", folder,
                 "Write the run inputs into this folder (made when missing); default: the "
                 "working directory")
      ->type_name("DIR");
  app.add_option("--list", listName, "The run list to write (default: run.txt)")
      ->type_name("FILE")
      ->check(nonEmptyName);
  app.add_flag("--force", force, "Replace files that exist already");
  // A status from parseArguments ends the tool before any file is read.
  if (const std::optional<int> status = parseArguments(app, arguments, out, err)) return *status;
  const auto wrongUse = [&](const std::string& message) {
    err << "tarven-design: " << message << '\n';
    return exitWrongUse;
  };

  std::string text;
  if (!files.readFile(baseName, text)) return wrongUse("cannot read the run input " + baseName);
  dropByteOrderMark(text);
  RunInput base;
  const RunInputReading reading = readRunInput(text, base);
  // The base must be read whole; otherwise the message names the field where the reading stopped.
  if (reading.fieldsRead < static_cast<int>(std::size(runInputFields)))
    return wrongUse(baseName + ": the reading stops at token " + std::to_string(reading.stopToken) +
                    " (" + runInputFields[reading.fieldsRead].name + "); tarven-check " + baseName +
                    " shows why");
  if (!files.readFile(designName, text)) return wrongUse("cannot read the design " + designName);
  std::string error;
  const std::vector<DesignFactor> factors = readDesign(text, error);
  if (factors.empty()) return wrongUse(designName + ": " + error);
  const std::size_t size = designSize(factors);
  if (size > largestDesign)
    return wrongUse(designName + ": more than " + std::to_string(largestDesign) +
                    " runs; split the design");

  // The trailing '/' lets folder + run.name form a path, and an empty folder means the working
  // directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // every name first: two runs of one name, or a file that would be
  // replaced, stop the tool before it writes anything
  std::set<std::string> names;
  for (std::size_t i = 0; i < size; ++i) {
    const DesignRun run = designRun(base, factors, i, folder);
    // Different values can give one name: weather files "a/X.txt" and "b/X.txt" both tag as "X".
    if (!names.insert(run.name).second)
      return wrongUse("two runs would be named " + run.name +
                      " (weather files of one name in two folders?)");
    if (!force && files.identify(folder + run.name + ".txt"))
      return wrongUse(folder + run.name + ".txt exists; give --force to replace it");
    try {
      // formatRunInput throws std::invalid_argument for a value it cannot write, and calling it
      // here finds that before anything is written.
      formatRunInput(run.input);
    } catch (const std::invalid_argument& unwritable) {
      return wrongUse(run.name + ": " + unwritable.what());
    }
  }
  if (!force && files.identify(listName))
    return wrongUse(listName + " exists; give --force to replace it, or --list another name");
  // The folder is made only after every check has passed.
  if (!folder.empty() && !makeFolder(folder)) {
    err << "tarven-design: cannot make the folder " << folder << '\n';
    return exitRunFailed;
  }

  // the base run input and the design are never written over, whatever
  // names the runs get; the run list comes last, once every file it names is
  // there
  std::vector<FileIdentity> keep;
  // The base and the design are passed to every write as files to keep, so even with --force a run
  // or list named like one of them fails with WriteStatus::isKept and does not replace it.
  for (const std::string* input : {&baseName, &designName})
    if (const auto identity = files.identify(*input)) keep.push_back(*identity);
  const auto written = [&](const std::string& name, const WriteResult& result) {
    if (result.ok()) return true;
    err << "tarven-design: "
        << messages::cannotWrite(name, result.status == WriteStatus::isKept
                                           ? "it is an input of the design"
                                           : std::strerror(result.error))
        << '\n';
    return false;
  };
  std::string list;
  for (std::size_t i = 0; i < size; ++i) {
    const DesignRun run = designRun(base, factors, i, folder);
    const std::string name = folder + run.name + ".txt";
    if (!written(name, files.writeFile(name, formatRunInput(run.input), keep)))
      return exitRunFailed;
    list += name + '\n';
  }
  if (!written(listName, files.writeFile(listName, list, keep))) return exitRunFailed;
  std::string shape;
  for (const DesignFactor& factor : factors)
    shape += (shape.empty() ? "" : " x ") + std::to_string(factor.levels.size()) + " " +
             factor.field->name;
  // E.g. "18 runs (3 maturityGroup x 3 plantingDoy x 2 weatherFile) in run.txt".
  out << size << (size == 1 ? " run" : " runs") << " (" << shape << ") in " << listName << '\n';
  return exitDone;
}

}  // namespace tarven
