// tarven-design: the run inputs and the run list of a factorial design.

#include <filesystem>
#include <iostream>
#include <system_error>

#include "design/design.h"

int main(int argc, char** argv) {
  tarven::DiskFileSystem files;
  const auto makeFolder = [](const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
  };
  return tarven::designMain({argv + 1, argv + argc}, files, std::cout, std::cerr, makeFolder);
}
