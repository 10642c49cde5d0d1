// tarven-design: the run inputs and the run list of a factorial design.

#include <filesystem>
#include <system_error>

#include "cli/program.h"
#include "design/design.h"

int main(int argc, char** argv) {
  return tarven::runProgram("tarven-design", argc, argv, tarven::exitRunFailed, [](auto& process) {
    const auto makeFolder = [](const std::string& folder) {
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      return std::filesystem::is_directory(folder, error);
    };
    return tarven::designMain(process.arguments, process.files, process.out, process.err,
                              makeFolder);
  });
}
