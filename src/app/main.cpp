// TARVEN 2.0: soybean phenology from daily weather, for the run list in the
// working directory. Wires the real console, files and clock to the driver.

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "app/driver.h"
#include "app/messages.h"

int main() {
  if (!tarven::setUpStandardStreams()) return 1;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  std::cin.tie(&out);
  tarven::DiskFileSystem files;
  bool errLineOpen = false;
  const tarven::Console console{std::cin, out, std::cerr, &errLineOpen};
  const int status = tarven::runProgram(console, files, tarven::localTimeNow);
  out.flush();
  if (out.error() != 0) {
    tarven::writeErrorLine(
        console,
        "tarven: " + tarven::messages::cannotWrite("standard output", std::strerror(out.error())));
    return 1;
  }
  return status;
}
