#include "io/weather.h"

#include <algorithm>
#include <bit>
#include <utility>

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
  classifyMeanTemperatures(file);
}

void classifyMeanTemperatures(WeatherFile& file) {
  // records in the order of their mean temperature's bits, then numbered by
  // distinct bit pattern
  std::array<std::pair<std::uint64_t, std::uint16_t>, seasonRecords> order;
  for (int k = 0; k < seasonRecords; ++k)
    order[k] = {std::bit_cast<std::uint64_t>(file.records[k].tmean), static_cast<std::uint16_t>(k)};
  std::sort(order.begin(), order.end());
  std::uint16_t number = 0;
  for (int k = 0; k < seasonRecords; ++k) {
    if (k > 0 && order[k].first != order[k - 1].first) ++number;
    file.tmeanClass[order[k].second] = number;
  }
}

namespace {

WeatherFile parsedText(std::string text) {
  WeatherFile file;
  dropByteOrderMark(text);
  parseWeatherFile(text, file);
  file.cursor = TokenCursor{};  // the text is gone once parsed
  return file;
}

}  // namespace

WeatherFile loadWeather(FileSystem& files, const std::string& fileName) {
  std::string text;
  if (!files.readFile(fileName, text)) return WeatherFile{};
  return parsedText(std::move(text));
}

const WeatherFile& WeatherCache::load(FileSystem& files, const std::string& fileName) {
  std::string text;
  if (!files.readFile(fileName, text)) return notOpened_;
  auto found = entries_.find(fileName);
  if (found != entries_.end() && found->second.text == text) return found->second.parsed;
  if (found == entries_.end() && entries_.size() >= capacity) entries_.clear();
  Entry& entry = entries_[fileName];
  entry.parsed = parsedText(text);
  entry.text = std::move(text);
  return entry.parsed;
}

}  // namespace tarven
