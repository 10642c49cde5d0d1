/*
 * Provides command-line support shared by the analysis tools. runTool parses the arguments with
 * CLI11 and maps each exception type to a message and an exit status. splitList and parseNumber
 * read option values, and stageWeights turns them into per-stage weights. checkOutputFolder needs
 * nothing to exist yet. createOutputFolder makes the folder and records the identities of the
 * inputs, which writeOutput then refuses to write over.
 */
#include "calibrate/tool_support.h"

#include <charconv>
#include <cmath>

#include "calibrate/analysis_tables.h"
#include "calibrate/input_error.h"
#include "model/run_many.h"
#include "version.h"

namespace tarven {

const char* toolVersion() { return programVersion; }

void addVersionFlag(CLI::App& app) {
  app.set_version_flag("--version", app.get_name() + " " + toolVersion());
}

int runTool(CLI::App& app, int argc, const char* const* argv, ToolConsole console,
            const std::function<int()>& work) {
  const std::string name = app.get_name();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 signals --help and --version as a ParseError with the success code; app.exit prints
    // their text.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      app.exit(e, console.out, console.err);
      return 0;
    }
    console.err << name << ": " << e.what() << "\n"
                << "Run " << name << " --help for the options.\n";
    return 2;
  }
  try {
    return work();
  } catch (const InputError& e) {
    console.err << e.what() << "\n";
    return 2;
  } catch (const UsageError& e) {
    console.err << name << ": " << e.what() << "\n";
    return 2;
  } catch (const RunFailure& e) {
    console.err << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    console.err << name << ": " << e.what() << "\n";
    return 1;
  }
}

std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  // An empty list gives no items, and `pos <= size` still reads an item after the last comma.
  // Example: "r1, r7," gives "r1" and "r7"; the empty item at the end is dropped.
  while (pos <= list.size() && !list.empty()) {
    std::size_t end = list.find(',', pos);
    if (end == std::string_view::npos) end = list.size();
    std::string item(list.substr(pos, end - pos));
    // Blanks are removed anywhere in an item, not only at its ends: "r 1" becomes "r1".
    std::erase_if(item, [](char c) { return c == ' ' || c == '\t'; });
    if (!item.empty()) items.push_back(item);
    pos = end + 1;
  }
  return items;
}

std::optional<double> parseNumber(std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number, with no leading blank or '+'; from_chars reads "inf" and
  // "nan", and isfinite then rejects them.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string readInputFile(FileSystem& files, const std::string& path) {
  std::string text;
  if (!files.readFile(path, text)) throw UsageError(path + " cannot be read");
  return text;
}

void checkOutputFolder(const std::filesystem::path& folder, const std::vector<std::string>& names,
                       const std::vector<std::string>& inputs) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code overloads do not throw; a path that cannot be examined is treated as missing.
  if (!fs::exists(folder, error)) return;  // nothing there to replace
  if (!fs::is_directory(folder, error))
    throw UsageError("--out " + folder.string() + " is not a folder");
  for (const std::string& name : names) {
    const fs::path target = folder / name;
    if (!fs::exists(target, error)) continue;
    if (fs::is_directory(target, error))
      throw UsageError(target.string() + " is a folder; the results cannot be written there");
    // equivalent compares file identity, so a different path to the same input is still caught.
    for (const std::string& input : inputs)
      if (fs::equivalent(target, input, error))
        throw UsageError("writing " + target.string() + " would replace the input file " + input +
                         "; choose another --out folder");
  }
}

OutputFolder createOutputFolder(FileSystem& files, const std::filesystem::path& folder,
                                const std::vector<std::string>& inputs) {
  std::error_code error;
  // create_directories does not fail when the folder already exists.
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("the folder " + folder.string() + " cannot be made (" +
                             error.message() + ")");
  OutputFolder out{files, folder, {}};
  for (const std::string& input : inputs)
    if (const auto identity = files.identify(input)) out.keep.push_back(*identity);
  return out;
}

StageWeights stageWeights(std::string_view stages, std::string_view weights) {
  StageWeights result;
  // Without --stages every stage starts at weight 1; otherwise all start at 0 and only the listed
  // ones are set to 1.
  result.fill(stages.empty() ? 1.0 : 0.0);
  for (const std::string& name : splitList(stages)) {
    const auto stage = stageIndex(name);
    if (!stage)
      throw UsageError("--stages: unknown stage '" + name + "' (the stages are " + stageNameList() +
                       ")");
    result[*stage] = 1;
  }
  for (const std::string& item : splitList(weights)) {
    const auto equals = item.find('=');
    const auto stage = stageIndex(item.substr(0, equals));
    const auto weight =
        equals == std::string::npos ? std::nullopt : parseNumber(item.substr(equals + 1));
    if (!stage || !weight || *weight <= 0)
      throw UsageError("--weights: '" + item +
                       "' is not STAGE=WEIGHT with a known stage and a positive weight");
    // A weight applies only to a stage that counts. Example: --stages r1 --weights r1=2,r7=3 gives
    // r1 2 and r7 0.
    if (result[*stage] > 0) result[*stage] = *weight;
  }
  return result;
}

void addFigureOption(CLI::App& app, std::string& format) {
  app.add_option("--figure", format, "format of the figure: png, svg or none")
      ->capture_default_str()
      ->check(CLI::IsMember({"png", "svg", "none"}));
}

FigureFormat figureFormat(const std::string& name) {
  // Any other name gives png; the --figure option's check limits the names allowed.
  return name == "svg"    ? FigureFormat::svg
         : name == "none" ? FigureFormat::none
                          : FigureFormat::png;
}

unsigned defaultToolThreads() { return defaultThreadCount(); }

}  // namespace tarven
