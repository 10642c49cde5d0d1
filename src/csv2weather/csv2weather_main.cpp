// tarven-csv2weather: a weather file from the daily observations CSV.

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <limits>

#include "csv2weather/csv2weather.h"
#include "run/messages.h"

int main(int argc, char** argv) {
  if (!tarven::setUpStandardStreams()) return 2;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  tarven::DiskFileSystem files;
  files.readLimit = std::numeric_limits<std::size_t>::max();  // the CSV is read whole
  const int status = tarven::csv2weatherMain({argv + 1, argv + argc}, files, out, std::cerr);
  out.flush();
  if (out.error() != 0) {
    std::cerr << "tarven-csv2weather: error: "
              << tarven::messages::cannotWrite("standard output", std::strerror(out.error()))
              << '\n';
    return 1;
  }
  return status;
}
