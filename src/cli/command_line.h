#pragma once
// The command lines of the tools, parsed with CLI11 in the same way by every
// tool: -h/--help and --version print on standard output and end the tool
// with exit status 0; a mistake prints its message and the usage on standard
// error and ends it with exit status 2.

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarven {

// The exit status of every tool.
inline constexpr int exitDone = 0;       // the work is done
inline constexpr int exitRunFailed = 1;  // the work is done, but a run (or a check) failed
inline constexpr int exitWrongUse = 2;   // a mistake in the arguments; nothing was done

// Gives a tool's CLI11 application its --version flag ("NAME VERSION") and
// `footer` at the end of its help (the exit status, say).
void describeTool(CLI::App& app, const std::string& footer);

// Parses `arguments` (without the program name). Returns the exit status
// when the tool stops here (help, version, a mistake); nothing when it goes
// on with the values parsed.
std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& arguments,
                                  std::ostream& out, std::ostream& err);

// A CLI11 check that a file name is not empty.
extern const CLI::Validator nonEmptyName;

}  // namespace tarven
