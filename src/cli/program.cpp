/*
 * Runs a tool as the process. It sets up the standard streams, builds a ProgramContext around a
 * descriptor stream for standard output, std::cerr and the disk, and runs the tool. It then
 * flushes standard output and raises the exit status when a write to it failed. The ConsoleTool
 * overload adapts a plain function to the context form.
 */
#include "cli/program.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "run/messages.h"

namespace tarven {

int runProgram(const std::string& program, int argc, char** argv, int failureStatus,
               const std::function<int(ProgramContext&)>& tool) {
  if (!setUpStandardStreams()) return failureStatus;
  DescriptorOutputStream out(STDOUT_FILENO);
  DiskFileSystem files;
  ProgramContext context{
      {argv + 1, argv + argc}, out, std::cerr, isatty(STDERR_FILENO) == 1, files};
  const int status = tool(context);
  // Flushing before the error check makes a failure of the last buffered write visible.
  out.flush();
  if (out.error() == 0) return status;
  // If a run left its failure message mid-line, the message below starts on its own line.
  if (context.errLineOpen) std::cerr << '\n';
  std::cerr << program << ": "
            << messages::cannotWrite("standard output", std::strerror(out.error())) << '\n';
  // The max keeps a tool's own status when it is already higher.
  return std::max(status, failureStatus);
}

int runProgram(const std::string& program, int argc, char** argv, int failureStatus,
               ConsoleTool tool) {
  return runProgram(program, argc, argv, failureStatus, [tool](ProgramContext& process) {
    return tool(process.arguments, {process.out, process.err, process.errIsTerminal},
                process.files);
  });
}

}  // namespace tarven
