#include "calibrate/gnuplot.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace tarven {

std::string_view figureExtension(FigureFormat format) {
  return format == FigureFormat::svg ? "svg" : "png";
}

std::string gnuplotTerminal(FigureFormat format, int width, int height, const std::string& name) {
  const std::string size = std::to_string(width) + "," + std::to_string(height);
  const std::string terminal =
      format == FigureFormat::svg
          ? "set terminal svg size " + size +
                " dynamic noenhanced font 'Helvetica,13' background 'white'\n"
          : "set terminal pngcairo size " + size + " noenhanced font 'Helvetica,11'\n";
  return terminal + "set output " + gnuplotString(name) + "\n";
}

std::string gnuplotString(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string runGnuplot(const std::filesystem::path& folder, const std::string& script) {
  // gnuplot's `cd` takes the folder, then the script is read from there
  std::string change = "cd '";
  for (char c : std::filesystem::absolute(folder).string()) {
    if (c == '\'') change += '\'';
    change += c;
  }
  change += "'";
  std::vector<std::string> words = {"gnuplot", "-e", change, script};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "gnuplot", nullptr, nullptr, argv.data(), environ);
  if (failed != 0)
    return std::string("gnuplot cannot be started (") + std::strerror(failed) +
           "; Debian package gnuplot-nox)";
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::string("waiting for gnuplot failed: ") + std::strerror(errno);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return "gnuplot not found (Debian package gnuplot-nox)";
  return "gnuplot ended with status " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

void writeWholeFile(const std::filesystem::path& path, std::string_view contents) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (file) file.close();
  if (!file) {
    const int error = errno;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // not left looking complete
    throw std::runtime_error(path.string() + ": cannot be written (" +
                             (error ? std::strerror(error) : "write failed") + ")");
  }
}

}  // namespace tarven
