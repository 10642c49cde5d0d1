#pragma once
// Factorial designs: from one run input and a table of values per field
// (maturity group x planting date x weather file, say), the run input of
// every combination and the run list that names them, each run named after
// what it is (mg3.5_doy135_NEWYORK_2015.txt).
//
// The table is CSV (RFC 4180, io/csv.h): a header of run input field names (as runInputFields
// and tarven-check name them), and under each name the values of that field,
// one a cell, down the column (columns may differ in length; empty cells are
// no values). Every combination of one value per column is a run, the first
// column varying slowest.

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_system.h"
#include "io/run_input.h"

namespace tarven {

// One column of a design: the field it sets and its values, as written in
// the table (white space around them dropped).
struct DesignFactor {
  const RunInputField* field = nullptr;
  std::vector<std::string> levels;
};

// The factors of a design table; empty, with `error` set, when the table
// names no field or one that does not exist, names one twice, gives a
// column no value, lists a value twice in a column, or has a value that its
// field cannot hold.
std::vector<DesignFactor> readDesign(std::string_view csv, std::string& error);

// The number of runs of a design (the product of its column lengths).
std::size_t designSize(const std::vector<DesignFactor>& factors);

// One run of a design: its name (without folder or extension) and its run input.
struct DesignRun {
  std::string name;
  RunInput input;
};

// Run number `index` (0 to designSize - 1) of the design: `base` with the
// values of the combination. Unless the design sets outputFile, the run
// writes its output file beside its run input, `folder` + name + ".out",
// so that the runs do not write over each other's.
DesignRun designRun(const RunInput& base, const std::vector<DesignFactor>& factors,
                    std::size_t index, const std::string& folder);

// The whole tool (tarven-design): arguments without the program name, files,
// standard output and error, and how to make a folder that is missing.
// Returns the exit status: 0 done, 1 when a file cannot be written, 2 for
// wrong use (arguments, an unreadable or incomplete run input, a design
// table that does not fit, files that would be replaced without --force).
int designMain(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
               std::ostream& err, const std::function<bool(const std::string&)>& makeFolder);

}  // namespace tarven
