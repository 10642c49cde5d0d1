#pragma once
// The run inputs and weather of the site-years of an analysis, read whole or
// not at all (a run on what a broken file leaves would look real and mean
// nothing), from files or handed over in memory, and what each simulated
// stage date means.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"

namespace tarven {

// Where an analysis takes its run inputs and their weather from. Each throws
// RunFailure when what it is asked for is not there whole.
struct SiteYearSource {
  // The run input that the tables name `name`; `unreadable` is the message
  // when there is none.
  std::function<RunInput(const std::string& name, const std::string& unreadable)> runInput;
  // The weather that the run input `runInputFile` names `weatherFile`.
  std::function<Weather(const std::string& weatherFile, const std::string& runInputFile)> weather;
};

// Run inputs and weather files read through `files`, by their paths from the
// working directory. A run input file must hold all 66 values; a weather
// file a whole header and 365 daily records.
SiteYearSource siteYearFiles(FileSystem& files);

// Run inputs and parsed weather handed over in memory: run inputs by the
// names the tables give them, weather by the names the run inputs give it in
// weatherFile. Nothing is read from files.
struct GivenSiteYears {
  std::map<std::string, RunInput> runInputs;
  std::map<std::string, Weather> weather;
};
// The source of `given`, which must outlive it; what is not given is taken
// from `otherwise` (siteYearFiles, say) when it has that, else missing.
SiteYearSource givenSiteYears(const GivenSiteYears& given, const SiteYearSource& otherwise = {});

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
