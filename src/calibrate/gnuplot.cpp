/*
 * Builds gnuplot script pieces (the terminal and output lines, quoted strings) and runs gnuplot as
 * a child process without a shell. It also writes result files through the FileSystem while
 * refusing to write over the files to keep. runGnuplot passes gnuplot a `cd` command through -e,
 * followed by the script's name, and maps the child's end to an empty string or a message.
 */
#include "calibrate/gnuplot.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

// The child gets this process's environment through posix_spawnp.
extern char** environ;

namespace tarven {

std::string_view figureExtension(FigureFormat format) {
  // Every format other than svg, none included, gives "png".
  return format == FigureFormat::svg ? "svg" : "png";
}

std::string gnuplotTerminal(FigureFormat format, int width, int height, const std::string& name) {
  const std::string size = std::to_string(width) + "," + std::to_string(height);
  const std::string terminal =
      format == FigureFormat::svg
          ? "set terminal svg size " + size +
                " dynamic noenhanced font 'Helvetica,13' background 'white'\n"
          : "set terminal pngcairo size " + size + " noenhanced font 'Helvetica,11'\n";
  // The output name goes through gnuplotString, so quotes or backslashes in it cannot end the
  // string early.
  return terminal + "set output " + gnuplotString(name) + "\n";
}

std::string gnuplotString(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Example: a"b becomes "a\"b".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string runGnuplot(const std::filesystem::path& folder, const std::string& script) {
  // gnuplot's `cd` takes the folder, then the script is read from there
  std::string change = "cd '";
  // The folder is resolved against this process's current directory. Inside gnuplot's single
  // quotes a quote is written twice: /tmp/it's becomes cd '/tmp/it''s'.
  for (char c : std::filesystem::absolute(folder).string()) {
    if (c == '\'') change += '\'';
    change += c;
  }
  change += "'";
  std::vector<std::string> words = {"gnuplot", "-e", change, script};
  std::vector<char*> argv;
  // argv points into the strings of `words`, which must stay alive until the spawn is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp returns its error number instead of setting errno, hence strerror(failed).
  const int failed = posix_spawnp(&child, "gnuplot", nullptr, nullptr, argv.data(), environ);
  if (failed != 0)
    return std::string("gnuplot cannot be started (") + std::strerror(failed) +
           "; Debian package gnuplot-nox)";
  int status = 0;
  // Waits again when a signal interrupts waitpid; any other failure is reported.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::string("waiting for gnuplot failed: ") + std::strerror(errno);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // POSIX lets a spawn whose exec fails report this as a child that exits with 127.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return "gnuplot not found (Debian package gnuplot-nox)";
  // A child killed by a signal is reported as 128 plus the signal's number, the way shells report
  // it.
  return "gnuplot ended with status " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

void writeOutput(const OutputFolder& out, const std::string& name, std::string_view contents) {
  const std::string path = (out.folder / name).string();
  const WriteResult result = out.files.writeFile(path, contents, out.keep);
  if (result.ok()) return;
  // Reasons are chosen in order: a file to keep, then the system error if one was recorded, else a
  // general failure.
  const std::string why = result.status == WriteStatus::isKept ? "it is one of the inputs"
                          : result.error != 0                  ? std::strerror(result.error)
                                                               : "write failed";
  throw std::runtime_error(path + ": cannot be written (" + why + ")");
}

}  // namespace tarven
