// tarven-check: checks run lists, run input files and weather files and
// reports what the phenology program would make of them.

#include "check/check.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  return tarven::runProgram("tarven-check", argc, argv, tarven::exitWrongUse, [](auto& process) {
    return tarven::checkMain(process.arguments, process.files, process.out, process.err);
  });
}
