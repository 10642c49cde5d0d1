#pragma once
// The files of a site-year as the analysis tools need them: a run input and
// its weather file read whole, or not at all (a run on what a broken file
// leaves would look real and mean nothing), and what each simulated stage
// date means.

#include <array>
#include <string>
#include <string_view>

#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"

namespace tarven {

// The run input file's 66 values. Throws RunFailure with `unreadable` when
// the file cannot be read, and with the place and the reason when its
// reading stops before the last value.
RunInput readWholeRunInput(FileSystem& files, const std::string& path,
                           const std::string& unreadable);

// The weather file of a run input, parsed once. Throws RunFailure when it
// cannot be read, its header is cut short, it holds fewer than 365 daily
// records, or its first or last record holds no date of the calendar.
Weather readWholeWeather(FileSystem& files, const std::string& weatherFile,
                         const std::string& runInputFile);

// For each stage of stageFields: "reached" when the model's date is the
// stage's, otherwise why it is not.
using StageStatusTexts = std::array<std::string_view, stageFields.size()>;
StageStatusTexts stageStatusTexts(const RunInput& input, const SimulatedRun& run);

}  // namespace tarven
