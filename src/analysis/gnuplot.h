#pragma once
// Drawing a figure with gnuplot (Debian package gnuplot-nox): the script and
// its data are written beside the figure, so that a user can change the
// script and draw it again with `cd DIR && gnuplot SCRIPT`.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/output_folder.h"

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

// The files of a figure in the output folder share a stem: STEM.gp (the
// script), STEM.dat (its data) and STEM.png or STEM.svg (the figure). Their
// names in that order, none when the format is none.
std::vector<std::string> figureFileNames(const std::string& stem, FigureFormat format);
// The name of the figure itself (STEM.png or STEM.svg).
std::string figureImageName(const std::string& stem, FigureFormat format);

// Writes the figure's data and script into the folder and draws it with
// gnuplot there. Empty when it was drawn; otherwise what went wrong with
// gnuplot. Throws std::runtime_error when a file cannot be written.
std::string drawFigure(const OutputFolder& out, const std::string& stem, const std::string& script,
                       const std::string& data);

}  // namespace tarven
