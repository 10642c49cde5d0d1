#pragma once
// The files the benchmarks work on: the runs of examples/, read once.

#include <fstream>
#include <sstream>
#include <string>

#include "io/file_system.h"

namespace tarven::bench {

inline std::string exampleText(const std::string& name) {
  std::ifstream file(std::string(TARVEN_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The working directory of examples/ in memory: the run list, three run
// inputs (planting, emergence, S3 option) and two weather files.
inline MemoryFileSystem exampleFiles() {
  MemoryFileSystem files;
  for (const char* name : {"run.txt", "ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt",
                           "NEWYORK_2015.txt", "SEATTLE_2014.txt"})
    files.files[name] = exampleText(name);
  return files;
}

}  // namespace tarven::bench
