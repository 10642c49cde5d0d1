// tarven-design: the run inputs and the run list of a factorial design.

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "design/design.h"
#include "run/messages.h"

int main(int argc, char** argv) {
  if (!tarven::setUpStandardStreams()) return 1;
  tarven::DescriptorOutputStream out(STDOUT_FILENO);
  tarven::DiskFileSystem files;
  const auto makeFolder = [](const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
  };
  const int status = tarven::designMain({argv + 1, argv + argc}, files, out, std::cerr, makeFolder);
  out.flush();
  if (out.error() != 0) {
    std::cerr << "tarven-design: "
              << tarven::messages::cannotWrite("standard output", std::strerror(out.error()))
              << '\n';
    return status == 0 ? 1 : status;
  }
  return status;
}
