/*
 * Turns the io loaders' results into whole values or a RunFailure. A file that cannot be opened,
 * or whose reading stops early, throws instead of returning partial data. For weather, the first
 * and last records must also hold calendar dates. Stage status texts are looked up by the same
 * index as stageStatuses.
 */
#include "calibrate/site_files.h"

#include "calibrate/analysis_tables.h"
#include "calibrate/input_error.h"
#include "io/diagnostic.h"

namespace tarven {

RunInput readWholeRunInput(FileSystem& files, const std::string& path,
                           const std::string& unreadable) {
  const LoadedRunInput loaded = loadRunInput(files, path);
  if (!loaded.opened) throw RunFailure(unreadable);
  if (loaded.readingStop) throw RunFailure(diagnosticLine(*loaded.readingStop));
  return loaded.input;
}

Weather readWholeWeather(FileSystem& files, const std::string& weatherFile,
                         const std::string& runInputFile) {
  WeatherReading reading = loadWeather(files, weatherFile);
  if (!reading.opened)
    throw RunFailure(runInputFile + ": error: its weather file '" + weatherFile +
                     "' cannot be read");
  if (reading.readingStop) throw RunFailure(diagnosticLine(*reading.readingStop));
  Weather& weather = reading.weather;
  // Only the first and last records are checked here. In the message, the last record is numbered
  // seasonRecords.
  for (const WeatherDay* day : {&weather.days.front(), &weather.days.back()})
    if (!isCountableDate({day->year, day->month, day->day}))
      throw RunFailure(weatherFile + ": error: record " +
                       std::to_string(day == &weather.days.front() ? 1 : seasonRecords) +
                       " holds no date of the calendar");
  // `weather` refers into the local `reading`, so moving it avoids a copy on return.
  return std::move(weather);
}

StageStatusTexts stageStatusTexts(const RunInput& input, const SimulatedRun& run) {
  const StageStatuses statuses = stageStatuses(input, run);
  StageStatusTexts texts;
  for (std::size_t i = 0; i < stageFields.size(); ++i) texts[i] = stageStatusText(statuses[i]);
  return texts;
}

}  // namespace tarven
