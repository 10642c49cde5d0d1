// tarven-batch: the runs of a run list without the dialogue, with CSV tables
// of the stage dates and the daily series.

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "batch/batch.h"
#include "run/messages.h"

int main(int argc, char** argv) {
  if (!tarven::setUpStandardStreams()) return 2;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  tarven::DiskFileSystem files;
  bool errLineOpen = false;
  const tarven::Console console{std::cin, out, std::cerr, &errLineOpen, "tarven-batch"};
  const int status = tarven::batchMain({argv + 1, argv + argc}, console, files,
                                       tarven::localTimeNow, tarven::processTerminal());
  out.flush();
  if (out.error() != 0) {
    tarven::writeErrorLine(
        console, "tarven-batch: " +
                     tarven::messages::cannotWrite("standard output", std::strerror(out.error())));
    return 2;
  }
  return status;
}
