/*
 * Supplies the run inputs and weather of site-years through SiteYearSource, a pair of functions.
 * siteYearFiles reads them from the file system and throws RunFailure unless a file was read to
 * its end. givenSiteYears lays in-memory maps over a fallback source and looks them up by the
 * exact name strings. Weather taken either way passes the same check of its first and last dates.
 */
#include "analysis/site_files.h"

#include <utility>

#include "analysis/analysis_tables.h"
#include "analysis/input_error.h"
#include "io/diagnostic.h"

namespace tarven {

namespace {

std::string weatherUnreadable(const std::string& weatherFile, const std::string& runInputFile) {
  // The message names the run input first, since that is the file the user gave, then the weather
  // file it refers to.
  return runInputFile + ": error: its weather file '" + weatherFile + "' cannot be read";
}

// RunFailure when the first or last day of the weather holds no date of the
// calendar.
void checkWeatherDates(const Weather& weather, const std::string& weatherFile) {
  // Only the first and last days are checked; the record is reported as 1 or as seasonRecords.
  for (const WeatherDay* day : {&weather.days.front(), &weather.days.back()})
    if (!isCountableDate({day->year, day->month, day->day}))
      throw RunFailure(weatherFile + ": error: record " +
                       std::to_string(day == &weather.days.front() ? 1 : seasonRecords) +
                       " holds no date of the calendar");
}

}  // namespace

RunInput readWholeRunInput(FileSystem& files, const std::string& path,
                           const std::string& unreadable) {
  const LoadedRunInput loaded = loadRunInput(files, path);
  // A file that did not open gets the caller's message; a stopped reading gets the diagnostic with
  // its place.
  if (!loaded.opened) throw RunFailure(unreadable);
  if (loaded.readingStop) throw RunFailure(diagnosticLine(*loaded.readingStop));
  return loaded.input;
}

Weather readWholeWeather(FileSystem& files, const std::string& weatherFile,
                         const std::string& runInputFile) {
  WeatherReading reading = loadWeather(files, weatherFile);
  if (!reading.opened) throw RunFailure(weatherUnreadable(weatherFile, runInputFile));
  if (reading.readingStop) throw RunFailure(diagnosticLine(*reading.readingStop));
  checkWeatherDates(reading.weather, weatherFile);
  return std::move(reading.weather);
}

SiteYearSource siteYearFiles(FileSystem& files) {
  // The lambdas hold files by reference, so the FileSystem must outlive the returned source.
  return {[&files](const std::string& name, const std::string& unreadable) {
            return readWholeRunInput(files, name, unreadable);
          },
          [&files](const std::string& weatherFile, const std::string& runInputFile) {
            return readWholeWeather(files, weatherFile, runInputFile);
          }};
}

SiteYearSource givenSiteYears(const GivenSiteYears& given, const SiteYearSource& otherwise) {
  // given is held by reference and otherwise by copy, so the fallback may be a temporary but given
  // must outlive the source.
  return {[&given, otherwise](const std::string& name, const std::string& unreadable) {
            const auto found = given.runInputs.find(name);
            // Each call returns a copy of the given run input, so the caller may change it freely.
            if (found != given.runInputs.end()) return found->second;
            if (otherwise.runInput) return otherwise.runInput(name, unreadable);
            // With no fallback, a name that is not given fails with the caller's message, as an
            // unreadable file would.
            throw RunFailure(unreadable);
          },
          [&given, otherwise](const std::string& weatherFile, const std::string& runInputFile) {
            const auto found = given.weather.find(weatherFile);
            if (found != given.weather.end()) {
              // Weather handed over in memory never went through readWholeWeather, so its dates
              // are checked on each lookup.
              checkWeatherDates(found->second, weatherFile);
              return found->second;
            }
            if (otherwise.weather) return otherwise.weather(weatherFile, runInputFile);
            throw RunFailure(weatherUnreadable(weatherFile, runInputFile));
          }};
}

StageStatusTexts stageStatusTexts(const RunInput& input, const SimulatedRun& run) {
  const StageStatuses statuses = stageStatuses(input, run);
  StageStatusTexts texts;
  // The statuses are indexed as stageFields, so texts[i] belongs to stage i.
  for (std::size_t i = 0; i < stageFields.size(); ++i) texts[i] = stageStatusText(statuses[i]);
  return texts;
}

}  // namespace tarven
