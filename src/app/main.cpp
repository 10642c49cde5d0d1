// TARVEN 2.0: soybean phenology from daily weather, for the run list in the
// working directory. Wires the real console, files and clock to the driver.

#include <iostream>

#include "app/driver.h"

int main() {
  tarven::DiskFileSystem files;
  return tarven::runProgram({std::cin, std::cout, std::cerr}, files, tarven::localTimeNow);
}
