// tarven-calibrate: fits run input fields to observed stage dates.

#include <unistd.h>

#include <iostream>

#include "calibrate/calibrate_tool.h"

int main(int argc, char** argv) {
  tarven::DiskFileSystem files;
  return tarven::calibrateMain(argc, argv, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1},
                               files);
}
