#pragma once
// What a calibration leaves in its output folder: best.csv (name,value),
// summary.csv (per stage and over all: observations, RMSE and bias in days
// before and after the fit, and the observations of stages not reached),
// residuals.csv (each observation after the fit), trace.csv (every
// evaluation), the fitted run input files, and the observed-versus-simulated
// figure with its gnuplot script and data.

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/gnuplot.h"
#include "calibrate/calibration.h"

namespace tarven {

// The tables as CSV text (RFC 4180, numbers in their shortest exact form).
std::string bestCsv(const CalibrationProblem& problem, const CalibrationResult& result);
std::string summaryCsv(const CalibrationProblem& problem, const CalibrationResult& result);
std::string residualsCsv(const CalibrationProblem& problem, const Evaluation& evaluation);
std::string traceCsv(const CalibrationProblem& problem, const CalibrationResult& result);

// The name in the output folder of each site-year's fitted run input: the
// name of its file, with the site-year's number in front (2-ny.txt) when two
// run inputs of different folders have the same name.
std::vector<std::string> fittedRunInputNames(const CalibrationProblem& problem);

// The stem of the names of the figure's files.
inline constexpr const char* calibrationFigure = "observed_vs_simulated";

// Every file writeCalibration writes, by name in the output folder.
std::vector<std::string> calibrationOutputNames(const CalibrationProblem& problem,
                                                FigureFormat figure);

// Writes every file into the folder (which must exist), never over an input. Throws
// std::runtime_error when a file cannot be written. Returns what went wrong
// with the figure (empty when it was drawn, or not asked for).
std::string writeCalibration(const OutputFolder& out, const CalibrationProblem& problem,
                             const CalibrationResult& result, FigureFormat figure);

}  // namespace tarven
