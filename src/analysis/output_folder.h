#pragma once
// The output folder of an analysis tool: checked before any work is done,
// made when missing, and written file by file, never over one of the tool's
// inputs.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_system.h"

namespace tarven {

// Where the results of a tool go: the file system, and the files it must
// never write over (its inputs).
struct OutputFolder {
  FileSystem& files;
  std::filesystem::path folder;
  std::vector<FileIdentity> keep;
};

// Writes a whole file of the folder through the file system (written over in
// place under a lock, left empty when a write fails, never over a file to
// keep); throws std::runtime_error naming the file and the reason when it
// cannot be written whole.
void writeOutput(const OutputFolder& out, const std::string& name, std::string_view contents);

// UsageError when `folder` exists and is not a folder, when one of the
// files to be written there is a folder, or would replace one of `inputs`.
void checkOutputFolder(const std::filesystem::path& folder, const std::vector<std::string>& names,
                       const std::vector<std::string>& inputs);
// Makes the folder (and its parents) when missing, std::runtime_error when
// it cannot; the folder to write the results in, keeping every one of
// `inputs` that is a file.
OutputFolder createOutputFolder(FileSystem& files, const std::filesystem::path& folder,
                                const std::vector<std::string>& inputs);

}  // namespace tarven
