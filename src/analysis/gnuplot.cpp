/*
 * Builds the pieces of gnuplot scripts and runs gnuplot directly through posix_spawnp.
 * figureFileNames and figureImageName fix the STEM.gp, STEM.dat and image names that a results
 * plan lists. gnuplotTerminal and gnuplotString write the lines that choose the terminal and quote
 * file names. drawFigure writes the data, then the script, through writeOutput before runGnuplot
 * draws inside the output folder. A gnuplot failure comes back as text rather than an exception,
 * so the tables written beside the figure still stand.
 */
#include "analysis/gnuplot.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace tarven {

std::string_view figureExtension(FigureFormat format) {
  // none also maps to png here; figureFileNames handles none before reaching this.
  return format == FigureFormat::svg ? "svg" : "png";
}

std::string gnuplotTerminal(FigureFormat format, int width, int height, const std::string& name) {
  const std::string size = std::to_string(width) + "," + std::to_string(height);
  const std::string terminal =
      format == FigureFormat::svg
          ? "set terminal svg size " + size +
                " dynamic noenhanced font 'Helvetica,13' background 'white'\n"
          : "set terminal pngcairo size " + size + " noenhanced font 'Helvetica,11'\n";
  // The output name goes through gnuplotString, so quotes in a file name stay inside one gnuplot
  // string.
  return terminal + "set output " + gnuplotString(name) + "\n";
}

std::string gnuplotString(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // For example, a"b becomes "a\"b".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string runGnuplot(const std::filesystem::path& folder, const std::string& script) {
  // gnuplot's `cd` takes the folder, then the script is read from there
  std::string change = "cd '";
  for (char c : std::filesystem::absolute(folder).string()) {
    // In gnuplot's single-quoted strings a quote is written twice: a folder O'B becomes 'O''B'.
    if (c == '\'') change += '\'';
    change += c;
  }
  change += "'";
  // gnuplot runs the -e commands before the script file, so the cd happens first and the script's
  // name resolves inside the folder.
  std::vector<std::string> words = {"gnuplot", "-e", change, script};
  std::vector<char*> argv;
  // The pointers point into words, which lives until the spawn has returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "gnuplot", nullptr, nullptr, argv.data(), environ);
  if (failed != 0)
    return std::string("gnuplot cannot be started (") + std::strerror(failed) +
           "; Debian package gnuplot-nox)";
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other error is reported.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::string("waiting for gnuplot failed: ") + std::strerror(errno);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // A failed exec may show up as child exit status 127 rather than a nonzero return from
  // posix_spawnp.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return "gnuplot not found (Debian package gnuplot-nox)";
  return "gnuplot ended with status " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

std::vector<std::string> figureFileNames(const std::string& stem, FigureFormat format) {
  if (format == FigureFormat::none) return {};
  return {stem + ".gp", stem + ".dat", figureImageName(stem, format)};
}

std::string figureImageName(const std::string& stem, FigureFormat format) {
  return stem + "." + std::string(figureExtension(format));
}

std::string drawFigure(const OutputFolder& out, const std::string& stem, const std::string& script,
                       const std::string& data) {
  // The data is written before the script that reads it.
  writeOutput(out, stem + ".dat", data);
  writeOutput(out, stem + ".gp", script);
  return runGnuplot(out.folder, stem + ".gp");
}

}  // namespace tarven
