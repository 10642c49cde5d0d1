// tarven-csv2weather: a weather file from the daily observations CSV.

#include <limits>

#include "cli/program.h"
#include "csv2weather/csv2weather.h"

int main(int argc, char** argv) {
  return tarven::runProgram(
      "tarven-csv2weather", argc, argv, tarven::exitRunFailed, [](auto& process) {
        process.files.readLimit = std::numeric_limits<std::size_t>::max();  // the CSV is read whole
        return tarven::csv2weatherMain(process.arguments, process.files, process.out, process.err);
      });
}
