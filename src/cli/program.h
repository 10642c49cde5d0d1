#pragma once
// What every tool's main() does around its work: it opens closed standard
// streams on /dev/null, writes standard output straight to its descriptor
// so that a lost write is known, and ends non-zero when standard output
// could not be written, saying so on standard error.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "io/file_system.h"

namespace tarven {

// What the process gives a tool.
struct ProgramContext {
  std::vector<std::string> arguments;  // without the program name
  std::ostream& out;                   // standard output
  std::ostream& err;                   // standard error
  bool errIsTerminal = false;
  FileSystem& files;  // the disk
  // Whether the last text on `err` left its line open (a bare failure
  // message of a run): a message of the front door then starts on a new line.
  bool errLineOpen = false;
};

// Runs a tool named `program` as the process. When the standard streams
// cannot be set up, or standard output could not be written, the exit
// status is at least `failureStatus` (the status of the tool otherwise).
int runProgram(const std::string& program, int argc, char** argv, int failureStatus,
               const std::function<int(ProgramContext&)>& tool);

// The same for a tool that takes its arguments, its console and the disk.
using ConsoleTool = int (*)(const std::vector<std::string>& arguments, ToolConsole console,
                            FileSystem& files);
int runProgram(const std::string& program, int argc, char** argv, int failureStatus,
               ConsoleTool tool);

}  // namespace tarven
