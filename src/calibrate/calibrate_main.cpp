// tarven-calibrate: fits run input fields to observed stage dates.

#include "calibrate/calibrate_tool.h"
#include "cli/program.h"

int main(int argc, char** argv) {
  return tarven::runProgram("tarven-calibrate", argc, argv, tarven::exitRunFailed,
                            tarven::calibrateMain);
}
