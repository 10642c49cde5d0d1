/*
 * Wraps CLI11 for every tool. describeTool sets the help and version flags and the help footer.
 * parseArguments turns CLI11's help, version and parse exceptions into printed text and an exit
 * status. runTool parses first, then runs the work and turns any exception it throws into a
 * message on standard error and a status. splitList and parseNumber are small parsers for option
 * values.
 */
#include "cli/command_line.h"

#include <charconv>
#include <cmath>

#include "version.h"

namespace tarven {

void describeTool(CLI::App& app, const std::string& footer, ToolFamily family) {
  const std::string version = app.get_name() + " " + programVersion;
  // Only run-list tools replace CLI11's help flag with this wording; analysis tools keep CLI11's
  // default help flag text.
  if (family == ToolFamily::runLists) {
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", version, "Print the program's version and exit");
  } else {
    app.set_version_flag("--version", version);
  }
  app.footer(footer);
}

std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& arguments,
                                  ToolConsole console, ToolFamily family) {
  // CLI11's vector form of parse reads its arguments from the back of the vector, and it consumes
  // that vector, so a reversed copy is needed.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
  const std::string name = app.get_name();
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    const std::string help = app.help();
    // A line end is added only when the help text lacks one, so the output always ends with
    // exactly one.
    console.out << help << (help.ends_with('\n') ? "" : "\n");
    return exitDone;
  } catch (const CLI::CallForVersion& version) {
    console.out << version.what() << '\n';
    return exitDone;
  } catch (const CLI::ParseError& mistake) {
    console.err << name << ": " << mistake.what() << '\n';
    if (family == ToolFamily::runLists)
      console.err << CLI::Formatter().make_usage(&app, name) << "Run '" << name
                  << " --help' for more information.\n";
    else
      console.err << "Run " << name << " --help for the options.\n";
    return exitWrongUse;
  }
  return std::nullopt;
}

int runTool(CLI::App& app, const std::vector<std::string>& arguments, ToolConsole console,
            ToolFamily family, const std::function<int()>& work) {
  if (const std::optional<int> status = parseArguments(app, arguments, console, family))
    return *status;
  try {
    return work();
  } catch (const ToolFault& fault) {
    // An unnamed fault already names its file in its message, so the program name is left out.
    if (fault.named()) console.err << app.get_name() << ": ";
    console.err << fault.what() << "\n";
    return fault.status();
  } catch (const std::exception& e) {
    console.err << app.get_name() << ": " << e.what() << "\n";
    return exitRunFailed;
  }
}

const CLI::Validator nonEmptyName(
    [](const std::string& name) { return name.empty() ? std::string("an empty name") : ""; }, "",
    "non-empty name");

std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  // The empty check makes "" give no items. Letting pos reach list.size() means text after the
  // last comma is still read: "a, b," gives "a" and "b", and the final empty item is dropped.
  while (pos <= list.size() && !list.empty()) {
    std::size_t end = list.find(',', pos);
    if (end == std::string_view::npos) end = list.size();
    std::string item(list.substr(pos, end - pos));
    // Every blank and tab inside an item is removed, not only those at its ends.
    std::erase_if(item, [](char c) { return c == ' ' || c == '\t'; });
    if (!item.empty()) items.push_back(item);
    pos = end + 1;
  }
  return items;
}

std::optional<double> parseNumber(std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed and the value finite. So " 1" and "1x" fail, "inf" parses but
  // is rejected, and "1e999" fails with an out-of-range error.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace tarven
