#include "calibrate/site_files.h"

#include "calibrate/analysis_tables.h"
#include "calibrate/input_error.h"
#include "io/tokens.h"

namespace tarven {

namespace {

std::string located(const std::string& file, std::string_view text, std::size_t offset,
                    const std::string& message) {
  const TextPosition where = textPosition(text, offset);
  return file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
         ": error: " + message;
}

// Why the reading of a run input stopped, at the token that stopped it.
std::string readingStopMessage(const std::string& file, std::string_view text,
                               const RunInputReading& reading) {
  const std::string field = runInputFields[reading.fieldsRead].name;
  const std::string word(wordAt(text, reading.cursor.stopPos));
  std::string why;
  switch (reading.cursor.stop) {
    case TokenStop::endOfText:
      why = "the file ends before the value of " + field;
      break;
    case TokenStop::outOfRange:
      why = "'" + word + "' is out of range for " + field;
      break;
    default:
      why = "'" + word + "' is not a number of the kind " + field + " needs";
      break;
  }
  return located(file, text, reading.cursor.stopPos,
                 why + "; the run would go on with reset values");
}

}  // namespace

RunInput readWholeRunInput(FileSystem& files, const std::string& path,
                           const std::string& unreadable) {
  std::string text;
  if (!files.readFile(path, text)) throw RunFailure(unreadable);
  dropByteOrderMark(text);
  RunInput input;
  const RunInputReading reading = readRunInput(text, input);
  if (reading.fieldsRead < static_cast<int>(std::size(runInputFields)))
    throw RunFailure(readingStopMessage(path, text, reading));
  return input;
}

WeatherFile readWholeWeather(FileSystem& files, const std::string& weatherFile,
                             const std::string& runInputFile) {
  std::string text;
  if (!files.readFile(weatherFile, text))
    throw RunFailure(runInputFile + ": error: its weather file '" + weatherFile +
                     "' cannot be read");
  dropByteOrderMark(text);
  WeatherFile weather;
  parseWeatherFile(text, weather);
  if (!weather.headerComplete)
    throw RunFailure(located(weatherFile, text, weather.cursor.stopPos,
                             "the header of the weather file is cut short"));
  if (weather.recordsRead < seasonRecords)
    throw RunFailure(located(weatherFile, text, weather.cursor.stopPos,
                             "the weather file holds " + std::to_string(weather.recordsRead) +
                                 " whole daily records where the model reads " +
                                 std::to_string(seasonRecords)));
  weather.cursor = TokenCursor{};  // the text is gone once parsed
  for (const WeatherDay* day : {&weather.records.front(), &weather.records.back()})
    if (!isCountableDate({day->year, day->month, day->day}))
      throw RunFailure(weatherFile + ": error: record " +
                       std::to_string(day == &weather.records.front() ? 1 : seasonRecords) +
                       " holds no date of the calendar");
  return weather;
}

StageStatusTexts stageStatusTexts(const RunInput& /*input*/, const SimulatedRun& run) {
  StageStatusTexts status;
  for (std::size_t i = 0; i < stageFields.size(); ++i)
    status[i] = (run.season.calendar.*stageFields[i].date).year != 0 ? "reached" : "not_dated";
  return status;
}

}  // namespace tarven
