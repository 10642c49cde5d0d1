#include "io/weather.h"

namespace tarven {

namespace {

bool readHeader(TokenCursor& cursor, WeatherHeader& header, WeatherTokenMap* where) {
  WeatherHeader read;
  for (int token = 1; token <= weatherHeaderTokens; ++token) {
    const bool ok = token == 4   ? readWord(cursor, read.site)
                    : token == 6 ? readDouble(cursor, read.latitude)
                                 : skipWord(cursor);
    if (!ok) return false;
    if (where) where->header[token - 1] = cursor.tokenStart;
  }
  header = std::move(read);
  return true;
}

// Reads the 11 columns of one record: four whole numbers, then seven reals.
// On failure `column` is the column (1 to 11) that could not be read.
bool readRecord(TokenCursor& cursor, WeatherDay& day, int& column,
                std::array<std::size_t, weatherRecordTokens>* starts) {
  WeatherDay read;
  int* const wholes[4] = {&read.year, &read.day, &read.month, &read.doy};
  // columns 8, 10 and 11 are read as reals and dropped (null: checked, not converted)
  double* const reals[7] = {&read.rain, &read.tmax, &read.tmin, nullptr,
                            &read.wind, nullptr,    nullptr};
  for (int c = 0; c < weatherRecordTokens; ++c) {
    bool ok;
    if (c < 4) {
      ok = readInt(cursor, *wholes[c]);
    } else if (reals[c - 4]) {
      ok = readDouble(cursor, *reals[c - 4]);
    } else {
      ok = skipReal(cursor);
    }
    if (!ok) {
      column = c + 1;
      return false;
    }
    if (starts) (*starts)[c] = cursor.tokenStart;
  }
  read.tmean = (read.tmax + read.tmin) * 0.5;
  day = read;
  return true;
}

}  // namespace

void parseWeatherFile(std::string_view text, WeatherFile& file, WeatherTokenMap* where) {
  file.opened = true;
  file.cursor = TokenCursor{text};
  file.headerComplete = readHeader(file.cursor, file.header, where);
  WeatherDay previous;  // delivered in place of a record that cannot be read
  std::array<std::size_t, weatherRecordTokens> starts{};
  for (int k = 0; k < seasonRecords; ++k) {
    int column = 0;
    if (file.cursor.stop == TokenStop::none &&
        readRecord(file.cursor, file.records[k], column, where ? &starts : nullptr)) {
      previous = file.records[k];
      ++file.recordsRead;
      if (where) where->records.push_back(starts);
    } else {
      if (file.stopRecord == 0 && file.headerComplete) {
        file.stopRecord = k + 1;
        file.stopColumn = column;
      }
      file.records[k] = previous;
    }
  }
}

WeatherFile loadWeather(FileSystem& files, const std::string& fileName) {
  WeatherFile file;
  std::string text;
  if (files.readFile(fileName, text)) {
    dropByteOrderMark(text);
    parseWeatherFile(text, file);
  }
  file.cursor = TokenCursor{};  // the text is gone once parsed
  return file;
}

}  // namespace tarven
