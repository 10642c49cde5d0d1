#pragma once
// tarven-batch inside a test: its arguments, files in memory, a fixed clock,
// and what it printed and returned.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "io/file_system.h"
#include "support/program_runner.h"

namespace tarven::testing {

struct BatchRun {
  MemoryFileSystem files;  // the files as the batch left them
  std::string out, err;
  int status = -1;
};

inline BatchRun batch(const std::map<std::string, std::string>& files,
                      const std::vector<std::string>& arguments) {
  BatchRun run;
  run.files.files = files;
  std::istringstream in;
  std::ostringstream out, err;
  run.status = batchMain(arguments, {in, out, err}, run.files, fixedTime);
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace tarven::testing
