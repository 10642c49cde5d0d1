// TARVEN 2.0: soybean phenology from daily weather, for the run list in the
// working directory. Wires the real console, files and clock to the driver.
//
// The program is a dialogue and takes no arguments; it answers only --help
// and --version, and refuses any other argument with its usage (exit 2).

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string_view>

#include "app/driver.h"
#include "run/messages.h"
#include "version.h"

namespace {

constexpr const char* usage =
    "usage: tarven [--help | --version]\n"
    "Simulates soybean development for every run input file named in run.txt in\n"
    "the working directory. Takes no arguments: it asks \"Enter '1' to start or\n"
    "'0' to quit\", does the runs, prints a stage table for each, writes the output\n"
    "file of each run that asks for one, and asks whether to start again. To answer\n"
    "from a pipe: printf '1\\n0\\n' | tarven\n"
    "Problems are reported on standard error; the exit status is 0 after the\n"
    "dialogue (1 when standard output cannot be written), 2 for an argument it\n"
    "does not take.\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  if (!tarven::setUpStandardStreams()) return 1;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  bool errLineOpen = false;
  const tarven::Console console{std::cin, out, std::cerr, &errLineOpen};
  int status = 0;
  if (argc > 1) {
    const std::string_view argument = argv[1];
    if (argc == 2 && (argument == "--help" || argument == "-h")) {
      out << usage;
    } else if (argc == 2 && argument == "--version") {
      out << "tarven " << tarven::programVersion << '\n';
    } else {
      std::cerr << "tarven: takes no argument but --help or --version (got '" << argument << "')\n"
                << usage;
      return 2;
    }
  } else {
    std::cin.tie(&out);
    tarven::DiskFileSystem files;
    status = tarven::runProgram(console, files, tarven::localTimeNow);
  }
  out.flush();
  if (out.error() != 0) {
    tarven::writeErrorLine(
        console,
        "tarven: " + tarven::messages::cannotWrite("standard output", std::strerror(out.error())));
    return 1;
  }
  return status;
}
