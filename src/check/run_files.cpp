#include "check/run_files.h"

#include <memory>
#include <unordered_map>

#include "io/run_input.h"
#include "io/run_list.h"

namespace tarven {

namespace {

// What one run input names, as a run reads it.
struct NamedFiles {
  std::string weatherFile;
  std::string outputFile;
};

NamedFiles filesNamedBy(const std::string& runInputName, FileSystem& files) {
  const LoadedRunInput run = loadRunInput(files, runInputName);
  if (!run.opened) return {};
  // the program writes the output file only when the switch is 1
  return {run.input.weatherFile,
          run.input.outputSwitch == 1 ? run.input.outputFile : std::string()};
}

}  // namespace

bool writeRunFiles(const std::string& listName, FileSystem& files, std::ostream& out) {
  const std::unique_ptr<std::istream> list = files.openFile(listName);
  if (!list) return false;
  RunListReader names(*list);
  std::unordered_map<std::string, NamedFiles> named;
  // a list of a million names makes a table of tens of megabytes: it is built
  // in pieces and written a piece at a time
  std::string piece = "position\trun_input\tweather_file\toutput_file\n";
  std::size_t position = 0;
  RunListEntry entry;
  while (names.next(entry)) {
    auto found = named.find(entry.name);
    if (found == named.end())
      found = named.emplace(entry.name, filesNamedBy(entry.name, files)).first;
    const NamedFiles& run = found->second;
    piece += std::to_string(++position);
    const std::string* const fields[] = {&entry.name, &run.weatherFile, &run.outputFile};
    for (const std::string* field : fields) {
      piece += '\t';
      piece += *field;
    }
    piece += '\n';
    if (piece.size() >= 1 << 16) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      piece.clear();
    }
  }
  out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  return true;
}

}  // namespace tarven
