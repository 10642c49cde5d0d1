#include "cli/command_line.h"

#include <algorithm>

#include "version.h"

namespace tarven {

void describeTool(CLI::App& app, const std::string& footer) {
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", app.get_name() + " " + programVersion,
                       "Print the program's version and exit");
  app.footer(footer);
}

std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& arguments,
                                  std::ostream& out, std::ostream& err) {
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    const std::string help = app.help();
    out << help << (help.ends_with('\n') ? "" : "\n");
    return exitDone;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return exitDone;
  } catch (const CLI::ParseError& mistake) {
    err << app.get_name() << ": " << mistake.what() << '\n'
        << CLI::Formatter().make_usage(&app, app.get_name()) << "Run '" << app.get_name()
        << " --help' for more information.\n";
    return exitWrongUse;
  }
  return std::nullopt;
}

const CLI::Validator nonEmptyName(
    [](const std::string& name) { return name.empty() ? std::string("an empty name") : ""; }, "",
    "non-empty name");

}  // namespace tarven
