// tarven-batch: the runs of a run list without the dialogue, with CSV tables
// of the stage dates and the daily series.

#include <iostream>

#include "batch/batch.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  return tarven::runProgram("tarven-batch", argc, argv, tarven::exitWrongUse, [](auto& process) {
    const tarven::Console console{std::cin, process.out, process.err, &process.errLineOpen,
                                  "tarven-batch"};
    return tarven::batchMain(process.arguments, console, process.files, tarven::localTimeNow,
                             tarven::processTerminal());
  });
}
