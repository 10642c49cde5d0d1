// tarven-sensitivity: sensitivity of the stage dates to run input fields.

#include <unistd.h>

#include <iostream>

#include "sensitivity/sensitivity_tool.h"

int main(int argc, char** argv) {
  tarven::DiskFileSystem files;
  return tarven::sensitivityMain(argc, argv, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1},
                                 files);
}
