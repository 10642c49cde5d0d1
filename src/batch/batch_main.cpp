// tarven-batch: the runs of a run list without the dialogue, with CSV tables
// of the stage dates and the daily series.

#include <iostream>

#include "batch/batch.h"

int main(int argc, char** argv) {
  tarven::DiskFileSystem files;
  return tarven::batchMain({argv + 1, argv + argc}, {std::cin, std::cout, std::cerr}, files,
                           tarven::localTimeNow);
}
