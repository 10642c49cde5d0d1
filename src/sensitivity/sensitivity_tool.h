#pragma once
// tarven-sensitivity: Sobol indices or Morris elementary effects of run
// input fields on the stage dates of one run input, with a bar chart.
//
// Exit status: 0 done; 1 the run input or its weather file could not be
// read whole, an output could not be written or the figure not drawn; 2
// wrong use (an unknown option, a fault in the table of ranges: nothing is
// written then).

#include <string>
#include <vector>

#include "cli/tool.h"
#include "io/file_system.h"

namespace tarven {

int sensitivityMain(const std::vector<std::string>& arguments, ToolConsole console,
                    FileSystem& files);

}  // namespace tarven
