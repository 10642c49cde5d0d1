/*
 * Checks and writes the files of an output folder. checkOutputFolder runs before any work and
 * creates nothing. createOutputFolder makes the folder and records the identities of the inputs.
 * writeOutput hands those identities to the file system, so that a write landing on an input is
 * refused and reported.
 */
#include "analysis/output_folder.h"

#include <cstring>
#include <stdexcept>

#include "cli/tool.h"

namespace tarven {

void writeOutput(const OutputFolder& out, const std::string& name, std::string_view contents) {
  const std::string path = (out.folder / name).string();
  const WriteResult result = out.files.writeFile(path, contents, out.keep);
  if (result.ok()) return;
  // The reason is "it is one of the inputs" when the file system kept the file, the errno text
  // when one is set, and a generic text otherwise.
  const std::string why = result.status == WriteStatus::isKept ? "it is one of the inputs"
                          : result.error != 0                  ? std::strerror(result.error)
                                                               : "write failed";
  throw std::runtime_error(path + ": cannot be written (" + why + ")");
}

void checkOutputFolder(const std::filesystem::path& folder, const std::vector<std::string>& names,
                       const std::vector<std::string>& inputs) {
  namespace fs = std::filesystem;
  std::error_code error;
  // An error while checking counts as missing; createOutputFolder reports any real trouble when it
  // makes the folder.
  if (!fs::exists(folder, error)) return;  // nothing there to replace
  if (!fs::is_directory(folder, error))
    throw UsageError("--out " + folder.string() + " is not a folder");
  for (const std::string& name : names) {
    const fs::path target = folder / name;
    if (!fs::exists(target, error)) continue;
    if (fs::is_directory(target, error))
      throw UsageError(target.string() + " is a folder; the results cannot be written there");
    // fs::equivalent also catches the same file reached by another path, such as ./a.csv and
    // a.csv, or a symbolic link.
    for (const std::string& input : inputs)
      if (fs::equivalent(target, input, error))
        throw UsageError("writing " + target.string() + " would replace the input file " + input +
                         "; choose another --out folder");
  }
}

OutputFolder createOutputFolder(FileSystem& files, const std::filesystem::path& folder,
                                const std::vector<std::string>& inputs) {
  std::error_code error;
  // Existing folders are not an error; create_directories also makes missing parents.
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("the folder " + folder.string() + " cannot be made (" +
                             error.message() + ")");
  OutputFolder out{files, folder, {}};
  for (const std::string& input : inputs)
    if (const auto identity = files.identify(input)) out.keep.push_back(*identity);
  return out;
}

}  // namespace tarven
