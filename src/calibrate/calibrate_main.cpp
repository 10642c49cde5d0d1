// tarven-calibrate: fits run input fields to observed stage dates.

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "calibrate/calibrate_tool.h"
#include "run/messages.h"

int main(int argc, char** argv) {
  if (!tarven::setUpStandardStreams()) return 1;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  tarven::DiskFileSystem files;
  const int status =
      tarven::calibrateMain(argc, argv, {out, std::cerr, isatty(STDERR_FILENO) == 1}, files);
  out.flush();
  if (out.error() != 0) {
    std::cerr << "tarven-calibrate: "
              << tarven::messages::cannotWrite("standard output", std::strerror(out.error()))
              << '\n';
    return status == 0 ? 1 : status;
  }
  return status;
}
