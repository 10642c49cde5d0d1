// tarven-sensitivity: sensitivity of the stage dates to run input fields.

#include "cli/program.h"
#include "sensitivity/sensitivity_tool.h"

int main(int argc, char** argv) {
  return tarven::runProgram("tarven-sensitivity", argc, argv, tarven::exitRunFailed,
                            tarven::sensitivityMain);
}
