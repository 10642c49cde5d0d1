#pragma once
// The front door of the tools: their command lines parsed with CLI11 in one
// way, --help and --version, the exit statuses and the messages of what goes
// wrong. -h/--help and --version print on standard output and end the tool
// with exit status 0; a mistake prints its message on standard error and
// ends it with exit status 2.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tool.h"

namespace tarven {

// The tools of run lists (tarven-check, tarven-batch, tarven-design) and the
// analysis tools (tarven-calibrate, tarven-sensitivity) word their help
// flags and their mistakes each in their own way, which their users' scripts
// know:
//   run lists:  NAME: MISTAKE, the usage, Run 'NAME --help' for more information.
//   analysis:   NAME: MISTAKE, Run NAME --help for the options.
enum class ToolFamily { runLists, analysis };

// Gives a tool's CLI11 application its --version flag ("NAME VERSION") and
// `footer` at the end of its help (the exit status, say).
void describeTool(CLI::App& app, const std::string& footer,
                  ToolFamily family = ToolFamily::runLists);

// Parses `arguments` (without the program name). Returns the exit status
// when the tool stops here (help, version, a mistake); nothing when it goes
// on with the values parsed.
std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& arguments,
                                  ToolConsole console, ToolFamily family = ToolFamily::runLists);
inline std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& arguments,
                                         std::ostream& out, std::ostream& err) {
  return parseArguments(app, arguments, {out, err});
}

// Parses the command line and does `work`, turning a ToolFault (or another
// error: exit status 1, after the program's name) into its message on
// console.err and its exit status. `work` returns the status when it ends.
int runTool(CLI::App& app, const std::vector<std::string>& arguments, ToolConsole console,
            ToolFamily family, const std::function<int()>& work);

// A CLI11 check that a file name is not empty.
extern const CLI::Validator nonEmptyName;

// The items of a comma-separated list, without blanks; none for "".
std::vector<std::string> splitList(std::string_view list);
// A finite real number written as the whole text.
std::optional<double> parseNumber(std::string_view text);

}  // namespace tarven
