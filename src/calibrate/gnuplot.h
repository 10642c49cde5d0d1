#pragma once
// Drawing a figure with gnuplot (Debian package gnuplot-nox): the script and
// its data are written beside the figure, so that a user can change the
// script and draw it again with `cd DIR && gnuplot SCRIPT`.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_system.h"

namespace tarven {

enum class FigureFormat { png, svg, none };

// "png" or "svg" (the extension of the figure's file).
std::string_view figureExtension(FigureFormat format);

// The gnuplot lines that select the terminal of the format, in a size of
// `width` by `height` pixels, and the output file `name`.
std::string gnuplotTerminal(FigureFormat format, int width, int height, const std::string& name);

// A text as a gnuplot string in double quotes ("..."), with its quotes and
// backslashes escaped.
std::string gnuplotString(std::string_view text);

// Runs gnuplot on `script` inside `folder` (no shell in between). Empty
// when the figure was drawn; otherwise what went wrong (gnuplot not found,
// or its exit status).
std::string runGnuplot(const std::filesystem::path& folder, const std::string& script);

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

}  // namespace tarven
