// tarven-sensitivity: sensitivity of the stage dates to run input fields.

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "run/messages.h"
#include "sensitivity/sensitivity_tool.h"

int main(int argc, char** argv) {
  if (!tarven::setUpStandardStreams()) return 1;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  tarven::DiskFileSystem files;
  const int status =
      tarven::sensitivityMain(argc, argv, {out, std::cerr, isatty(STDERR_FILENO) == 1}, files);
  out.flush();
  if (out.error() != 0) {
    std::cerr << "tarven-sensitivity: "
              << tarven::messages::cannotWrite("standard output", std::strerror(out.error()))
              << '\n';
    return status == 0 ? 1 : status;
  }
  return status;
}
