#pragma once
// tarven-calibrate: fits run input fields to observed stage dates of several
// site-years and writes the fit, its residuals, its trace, the fitted run
// inputs and a figure into a folder.
//
// Exit status: 0 done; 1 a run input or weather file could not be read whole,
// an output could not be written or the figure not drawn; 2 wrong use (an
// unknown option, a fault in a table: nothing is written then).

#include <string>
#include <vector>

#include "cli/tool.h"
#include "io/file_system.h"

namespace tarven {

// The whole tool (arguments without the program name); input files are read
// through `files`, the output folder is written on disk.
int calibrateMain(const std::vector<std::string>& arguments, ToolConsole console,
                  FileSystem& files);

}  // namespace tarven
