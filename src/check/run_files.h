#pragma once
// The files each run of a run list reads and writes, as a table for scripts
// that move runs between folders or machines (tools/sweep): for every name of
// the list, in order, the run input, the weather file it names and the output
// file it asks for.

#include <ostream>
#include <string>

#include "io/file_system.h"

namespace tarven {

// Writes the table of the run list `listName` as tab-separated lines: the
// header "position\trun_input\tweather_file\toutput_file", then one line per
// name of the list (a name listed twice has two lines), its position counted
// from 1. The output file is empty when the run input does not ask for one
// (output switch other than 1); the weather and output files are empty when
// the run input cannot be read. Names hold no white space, so no field holds
// a tab or a line end. Each run input is read once however often it is named.
// Returns false, writing nothing, when the run list cannot be read.
bool writeRunFiles(const std::string& listName, FileSystem& files, std::ostream& out);

}  // namespace tarven
