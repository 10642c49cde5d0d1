// tarven-check: checks run lists, run input files and weather files and
// reports what the phenology program would make of them.

#include <iostream>

#include "check/check.h"

int main(int argc, char** argv) {
  tarven::DiskFileSystem files;
  return tarven::checkMain({argv + 1, argv + argc}, files, std::cout, std::cerr);
}
