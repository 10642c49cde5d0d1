// The command line of tarven-check.

#include "check/check.h"
#include "check/run_files.h"
#include "cli/command_line.h"

namespace tarven {

namespace {

// Matches only when the last path component is exactly "run.txt"; with no slash the whole path is
// compared, so "run.txt" and "data/run.txt" match but "myrun.txt" and "run.txt.bak" do not.
bool isRunListName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "run.txt") ==
         0;
}

}  // namespace

int checkMain(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
              std::ostream& err) {
  CLI::App app(
      "Checks the input files of the phenology program with its own readers and\n"
      "reports, as FILE:LINE:COLUMN: error: ... or ... warning: ..., where the program\n"
      "would read something other than what was meant (errors) and values that are\n"
      "read as written but are almost surely mistakes (warnings).\n"
      "Without FILE it checks run.txt in the working directory and every run input\n"
      "file and weather file that its runs name (names are paths from the working\n"
      "directory, as the program uses them).",
      "tarven-check");
  describeTool(app,
               "A file named run.txt is checked as a run list; other files are told apart by\n"
               "their content, unless --weather or --run-input comes before them. Files are\n"
               "checked in the order given.\n"
               "Exit status: 0 clean; 1 errors or warnings found; 2 wrong use, or a report\n"
               "that cannot be written to standard output.");
  // Each vector collects its option's values in the order given; the loop below walks parse_order
  // and takes the next value from the matching vector with a running index.
  std::vector<std::string> lists, names;
  CLI::Option* list =
      app.add_option("--list", lists, "Check FILE as a run list, with the files its runs name")
          ->type_name("FILE")
          ->allow_extra_args(false)
          ->check(nonEmptyName);
  CLI::Option* weather =
      app.add_flag("--weather")->description("Check the files named after it as weather files");
  CLI::Option* runInput =
      app.add_flag("--run-input")->description("Check the files named after it as run input files");
  bool listFiles = false;
  app.add_flag("--files", listFiles,
               "Check nothing; list, tab-separated, for each name of the run list in order:\n"
               "position, run input, weather file, output file (empty when the run writes\n"
               "none, or the run input cannot be read)");
  CLI::Option* named =
      app.add_option("FILE", names, "Files to check")->type_name("FILE")->check(nonEmptyName);
  // When parseArguments yields a status, that status is returned as it stands and nothing is
  // checked.
  if (const std::optional<int> status = parseArguments(app, arguments, out, err)) return *status;

  // the kind flags apply to the files named after them: the order of the
  // command line, as CLI11 parsed it
  struct Request {
    std::string name;
    FileKind kind;
  };
  std::vector<Request> requests;
  FileKind kind = FileKind::guess;
  std::size_t nextList = 0, nextName = 0;
  // parse_order holds one entry per occurrence, so a kind flag holds for every FILE after it until
  // the next flag: "a --weather b c --run-input d" checks a by guess, b and c as weather files and
  // d as a run input, while --list files ignore the current kind.
  for (const CLI::Option* option : app.parse_order()) {
    if (option == weather) {
      kind = FileKind::weather;
    } else if (option == runInput) {
      kind = FileKind::runInput;
    } else if (option == list) {
      requests.push_back({lists.at(nextList++), FileKind::runList});
    } else if (option == named) {
      const std::string& name = names.at(nextName++);
      // The run.txt name decides only while no kind flag has been seen; after --weather or
      // --run-input even a file named run.txt is checked as that kind.
      const bool runList = kind == FileKind::guess && isRunListName(name);
      requests.push_back({name, runList ? FileKind::runList : kind});
    }
  }
  // With no file at all, run.txt in the working directory is checked as a run list.
  if (requests.empty()) requests.push_back({"run.txt", FileKind::runList});
  if (listFiles) {
    // requests holds at least one entry here because of the default above, so requests[0] exists,
    // and --files alone lists the default run.txt.
    if (requests.size() > 1 || requests[0].kind != FileKind::runList) {
      err << "tarven-check: --files takes one run list (--list FILE) and no other file\n";
      return exitWrongUse;
    }
    if (!writeRunFiles(requests[0].name, files, out)) {
      err << "tarven-check: cannot open the run list " << requests[0].name << '\n';
      return exitWrongUse;
    }
    return exitDone;
  }
  CheckReport report;
  // All files feed one report in command-line order, so the counts and the exit status cover them
  // together.
  for (const Request& r : requests) checkFile(r.name, r.kind, files, report);
  printReport(out, report);
  return report.exitStatus();
}

}  // namespace tarven
