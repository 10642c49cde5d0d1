#pragma once
// What the calibration (src/calibrate) and the sensitivity analysis
// (src/sensitivity) share:
//  - analysis_tables.h: the tables the analyst gives (observed stage dates,
//    ranges of the run input fields to vary) and the stage names;
//  - site_files.h: the run inputs and weather of the site-years, from files
//    or handed over in memory, read whole or not at all;
//  - input_error.h: the faults of those inputs, at their file, line and
//    column;
//  - output_folder.h and gnuplot.h: the output folder, never written over an
//    input, and the figures drawn with gnuplot;
//  - analysis_tool.h: the steps both command-line tools take around their
//    work.

#include "analysis/analysis_tables.h"
#include "analysis/analysis_tool.h"
#include "analysis/gnuplot.h"
#include "analysis/input_error.h"
#include "analysis/output_folder.h"
#include "analysis/site_files.h"
