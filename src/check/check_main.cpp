// tarven-check: checks run lists, run input files and weather files and
// reports what the phenology program would make of them.

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "check/check.h"
#include "run/messages.h"

int main(int argc, char** argv) {
  if (!tarven::setUpStandardStreams()) return 2;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  tarven::DiskFileSystem files;
  const int status = tarven::checkMain({argv + 1, argv + argc}, files, out, std::cerr);
  out.flush();
  if (out.error() != 0) {
    std::cerr << "tarven-check: "
              << tarven::messages::cannotWrite("standard output", std::strerror(out.error()))
              << '\n';
    return 2;
  }
  return status;
}
