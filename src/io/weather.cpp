#include "io/weather.h"

#include <algorithm>
#include <bit>
#include <sstream>
#include <tuple>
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
  read.calendarDoy = read.doy;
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

const char* const columnNames[weatherRecordTokens] = {
    "year", "day of month", "month",    "day of year", "column 5", "tmax",
    "tmin", "column 8",     "column 9", "column 10",   "column 11"};

std::string repeatedRecords(int k) {
  if (k == 1) return "every record is read as zeros";
  return "records " + std::to_string(k) + " to 365 repeat record " + std::to_string(k - 1);
}

}  // namespace

std::optional<Diagnostic> readingStopDiagnostic(const std::string& fileName, std::string_view text,
                                                const WeatherFile& file) {
  const TokenCursor& cursor = file.cursor;
  const std::string found = quotedWord(text, cursor.stopPos);
  std::ostringstream message;
  std::size_t offset = cursor.stopPos;
  if (!file.headerComplete) {
    if (cursor.stop == TokenStop::endOfText) {
      int tokens = 0;
      TokenCursor count{text};
      while (skipWord(count)) ++tokens;
      offset = endOfLastToken(text);
      message << "the header ends after " << tokens << " of its " << weatherHeaderTokens
              << " tokens: no site, latitude or record is read";
    } else {
      message << "the latitude (header token 6) should be a real number but is '" << found
              << "' (a site name of two words moves it); reading stops here: no site, latitude "
                 "or record is read";
    }
  } else if (file.stopRecord != 0) {
    const int k = file.stopRecord;
    const int column = file.stopColumn;
    const char* kind = column <= 4 ? "a whole number" : "a real number";
    if (cursor.stop == TokenStop::endOfText) {
      offset = endOfLastToken(text);
      if (column == 1)
        message << "the file holds " << k - 1 << (k == 2 ? " record" : " records")
                << ", fewer than the " << seasonRecords << " that every pass reads; ";
      else
        message << "record " << k << " ends before its column " << column << " ("
                << columnNames[column - 1] << "); ";
      message << repeatedRecords(k);
    } else if (cursor.stop == TokenStop::outOfRange) {
      message << "record " << k << ", column " << column << " (" << columnNames[column - 1] << ") '"
              << found << "' is too large for " << kind << "; reading stops here and "
              << repeatedRecords(k);
    } else {
      message << "record " << k << ", column " << column << " (" << columnNames[column - 1]
              << ") should be " << kind << " but is '" << found << "'; reading stops here and "
              << repeatedRecords(k);
    }
  } else {
    return std::nullopt;
  }
  return diagnosticAt(fileName, text, offset, Severity::error, message.str());
}

WeatherFile parseSeasonWeather(std::string_view text, const CalendarDate& start,
                               std::string& error) {
  WeatherFile season;
  TokenCursor cursor{text};
  if (!readHeader(cursor, season.header, nullptr)) {
    error = "the header cannot be read (27 words, the site one word)";
    return WeatherFile{};
  }
  // Records up to the season's last day, each the day after the one before.
  std::optional<CalendarDate> previous;
  int taken = 0;
  while (taken < seasonRecords) {
    WeatherDay rec;
    int column = 0;
    if (!readRecord(cursor, rec, column, nullptr)) {
      const bool atEnd = cursor.stop == TokenStop::endOfText && column == 1;
      const std::string missing = previous ? isoDate(nextDay(*previous)) : isoDate(start);
      if (!previous && atEnd) {
        error = "the file holds no record; the season from " + isoDate(start) + " needs 365 days";
      } else if (atEnd) {
        error = "the records end on " + isoDate(*previous) + "; the season from " + isoDate(start) +
                " needs the days from " + missing;
      } else {
        error = "the record after " + (previous ? isoDate(*previous) : std::string("the header")) +
                " cannot be read (column " + std::to_string(column) +
                "); the first date missing is " + missing;
      }
      return WeatherFile{};
    }
    const CalendarDate date{rec.year, rec.month, rec.day};
    const std::optional<int> doy = dayOfYear(date);
    if (!doy || *doy != rec.doy) {
      error = "the record " + std::to_string(rec.year) + " " + std::to_string(rec.day) + " " +
              std::to_string(rec.month) + " " + std::to_string(rec.doy) +
              " (year, day, month, day of year) is not a date of the calendar";
      return WeatherFile{};
    }
    if (previous) {
      const CalendarDate expected = nextDay(*previous);
      if (date.year != expected.year || date.month != expected.month || date.day != expected.day) {
        error = "the dates are not consecutive: " + isoDate(date) + " follows " +
                isoDate(*previous) + "; the first date missing is " + isoDate(expected);
        return WeatherFile{};
      }
    } else if (std::make_tuple(date.year, date.month, date.day) >
               std::make_tuple(start.year, start.month, start.day)) {
      error = "the records start on " + isoDate(date) + ", after the season's start " +
              isoDate(start) + "; the first date missing is " + isoDate(start);
      return WeatherFile{};
    }
    previous = date;
    const bool inSeason = taken > 0 || (date.year == start.year && date.month == start.month &&
                                        date.day == start.day);
    if (!inSeason) continue;
    rec.calendarDoy = rec.doy;
    rec.doy = taken + 1;  // the season's own numbering
    season.records[taken++] = rec;
  }
  season.opened = true;
  season.headerComplete = true;
  season.recordsRead = seasonRecords;
  season.seasonOrder = true;
  classifyMeanTemperatures(season);
  return season;
}

namespace {

WeatherFile parsedText(const std::string& fileName, std::string text) {
  WeatherFile file;
  dropByteOrderMark(text);
  parseWeatherFile(text, file);
  file.readingStop = readingStopDiagnostic(fileName, text, file);
  file.cursor = TokenCursor{};  // the text is gone once parsed
  return file;
}

}  // namespace

WeatherFile loadWeather(FileSystem& files, const std::string& fileName) {
  std::string text;
  if (!files.readFile(fileName, text)) return WeatherFile{};
  return parsedText(fileName, std::move(text));
}

const WeatherFile& WeatherCache::load(FileSystem& files, const std::string& fileName) {
  seasonError_.clear();
  std::string text;
  last_ = nullptr;
  if (!files.readFile(fileName, text)) return notOpened_;
  auto found = entries_.find(fileName);
  if (found == entries_.end() || found->second.text != text) {
    if (found == entries_.end() && entries_.size() >= capacity) entries_.clear();
    Entry& entry = entries_[fileName];
    entry.seasonError.clear();
    if (seasonStart_) {
      std::string_view view = text;
      if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);  // a byte-order mark
      entry.parsed = parseSeasonWeather(view, *seasonStart_, entry.seasonError);
    } else {
      entry.parsed = parsedText(fileName, text);
    }
    entry.text = std::move(text);
    found = entries_.find(fileName);
  }
  seasonError_ = found->second.seasonError;
  return *(last_ = &found->second.parsed);
}

}  // namespace tarven
