#pragma once
// Runs the whole program inside a test: standard input from a string, the
// console captured, a fixed clock, and files in memory or in a scratch folder.

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "io/file_system.h"

namespace tarven::testing {

// Wed Oct  7 14:03:09 2009, the date line of the expected outputs.
std::tm fixedTime();
inline constexpr const char* fixedDateLine = "Wed Oct  7 14:03:09 2009\n";

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;
};

// Files that can be read but not written, as in a folder without write
// permission.
struct ReadOnlyFiles : MemoryFileSystem {
  WriteResult writeFile(const std::string&, std::string_view,
                        std::span<const FileIdentity>) override {
    return {WriteStatus::notOpened, EACCES};
  }
  std::unique_ptr<OutputFile> createFile(const std::string&, std::span<const FileIdentity>,
                                         WriteResult& result) override {
    result = {WriteStatus::notOpened, EACCES};
    return nullptr;
  }
};

// The whole program on the given files, with `answers` as standard input.
ProgramRun runOnFiles(FileSystem& files, const std::string& answers);

// Reads a whole file (empty when it cannot be read).
std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);

// A fresh empty folder under the system's temporary folder, removed at the end.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path path;
};

// Runs the program with the given folder as working directory (on disk).
ProgramRun runInFolder(const std::filesystem::path& folder, const std::string& answers);

// The text of a run input file of 143 tokens with the given values in place
// of the defaults, keyed by field name (see runInputFields).
std::string runInputText(const std::map<std::string, std::string>& values);

// A weather file: header with `site` and `latitude`, then 365 records from
// 1 January of `year`, every day with maximum `tmax` and minimum `tmin`.
std::string constantWeather(double tmax, double tmin, const std::string& site = "TESTSITE",
                            const std::string& latitude = "40.00", int year = 2007);

// Maximum and minimum temperature of one day, degC.
struct DayTemperatures {
  double tmax;
  double tmin;
};

// A weather file of site TESTSITE like constantWeather, whose days have
// `usual` temperatures except the days of year named in `special`.
std::string seasonWeather(DayTemperatures usual, const std::map<int, DayTemperatures>& special = {},
                          const std::string& latitude = "40.00", int year = 2007);

}  // namespace tarven::testing
