/*
 * Turns weather-file text into a `Weather` of 365 days, reports where reading stopped, keeps
 * parsed files while their bytes stay the same, and writes weather files. `parseWeatherFile` reads
 * the header and then up to `seasonRecords` records through one `TokenCursor`, and
 * `readingStopDiagnostic` turns that cursor's stop, `stopRecord` and `stopColumn` into one error.
 * `parseSeasonWeather` instead reads consecutive dated records from a start date and fails with an
 * error string. `loadWeather` and `WeatherCache::load` read through `FileSystem` and pick the
 * parser. Every path that fills the days ends with `classifyMeanTemperatures`.
 */
#include "io/weather.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <sstream>
#include <tuple>
#include <utility>

namespace tarven {

namespace {

// Keeps only the site word and the latitude and skips the other header tokens. `header` is
// assigned only when all tokens are read, so a failed header leaves the caller's value as it was.
// Token starts read before a failure are still noted in `where`.
bool readHeader(TokenCursor& cursor, WeatherHeader& header, WeatherTokenMap* where) {
  WeatherHeader read;
  // Tokens count from 1 so they compare directly with `weatherSiteToken` (4) and
  // `weatherLatitudeToken` (6).
  for (int token = 1; token <= weatherHeaderTokens; ++token) {
    const bool ok = token == weatherSiteToken       ? readWord(cursor, read.site)
                    : token == weatherLatitudeToken ? readDouble(cursor, read.latitude)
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
  // Ordered as file columns 1 to 4. Columns 5 to 11 go through `weatherRealColumns`, so c = 5
  // (column 6) reads `tmax`.
  int* const wholes[4] = {&read.year, &read.day, &read.month, &read.doy};
  for (int c = 0; c < weatherRecordTokens; ++c) {
    const bool ok =
        c < 4 ? readInt(cursor, *wholes[c]) : readDouble(cursor, read.*weatherRealColumns[c - 4]);
    if (!ok) {
      column = c + 1;
      return false;
    }
    if (starts) (*starts)[c] = cursor.tokenStart;
  }
  // `calendarDoy` starts equal to the file's day of year. `parseSeasonWeather` later renumbers
  // `doy` but keeps this value.
  read.tmean = meanTemperature(read.tmax, read.tmin);
  read.calendarDoy = read.doy;
  // `day` is written only on success; on failure `parseWeatherFile` fills it with the previous
  // record.
  day = read;
  return true;
}

}  // namespace

void parseWeatherFile(std::string_view text, WeatherReading& file, WeatherTokenMap* where) {
  file.opened = true;
  file.cursor = TokenCursor{text};
  Weather& weather = file.weather;
  file.headerComplete = readHeader(file.cursor, weather.header, where);
  WeatherDay previous;  // delivered in place of a record that cannot be read
  std::array<std::size_t, weatherRecordTokens> starts{};
  for (int k = 0; k < seasonRecords; ++k) {
    int column = 0;
    // Once the cursor holds a stop, no record is read again, and each later day takes the copy in
    // `previous`: zeros if no record was read.
    if (file.cursor.stop == TokenStop::none &&
        readRecord(file.cursor, weather.days[k], column, where ? &starts : nullptr)) {
      previous = weather.days[k];
      ++file.recordsRead;
      if (where) where->records.push_back(starts);
    } else {
      // Only the first record that fails is kept; later copies would overwrite it with record
      // numbers past the real stop.
      if (file.stopRecord == 0 && file.headerComplete) {
        file.stopRecord = k + 1;
        file.stopColumn = column;
      }
      weather.days[k] = previous;
    }
  }
  classifyMeanTemperatures(weather);
}

// Sorts (bit pattern, day index) pairs, then walks them in order, numbering each distinct pattern
// from 0. Example: means 10.0, 5.0, 10.0 give classes 1, 0, 1. Because bits are compared, 0.0 and
// -0.0 get different numbers.
void classifyMeanTemperatures(Weather& weather) {
  // days in the order of their mean temperature's bits, then numbered by
  // distinct bit pattern
  std::array<std::pair<std::uint64_t, std::uint16_t>, seasonRecords> order;
  for (int k = 0; k < seasonRecords; ++k)
    order[k] = {std::bit_cast<std::uint64_t>(weather.days[k].tmean), static_cast<std::uint16_t>(k)};
  std::sort(order.begin(), order.end());
  std::uint16_t number = 0;
  for (int k = 0; k < seasonRecords; ++k) {
    // The number rises only when the pattern changes, so with 365 days it stays within 0 to 364.
    if (k > 0 && order[k].first != order[k - 1].first) ++number;
    weather.tmeanClass[order[k].second] = number;
  }
}

Weather seasonWeather(WeatherHeader header, const std::array<WeatherDay, seasonRecords>& days,
                      bool seasonOrder) {
  Weather weather{std::move(header), days, {}, seasonOrder};
  classifyMeanTemperatures(weather);
  return weather;
}

namespace {

// Indexed by column minus 1, as `stopColumn` counts from 1.
const char* const columnNames[weatherRecordTokens] = {
    "year", "day of month", "month",    "day of year", "column 5", "tmax",
    "tmin", "column 8",     "column 9", "column 10",   "column 11"};

// `k` is the 1-based record whose read failed. Example: k = 40 gives "records 40 to 365 repeat
// record 39". k = 1 means no record was read, so every day stays at its default.
std::string repeatedRecords(int k) {
  if (k == 1) return "every record is read as zeros";
  return "records " + std::to_string(k) + " to 365 repeat record " + std::to_string(k - 1);
}

}  // namespace

// Three cases: the header is incomplete, a record failed, or nothing stopped (no diagnostic). The
// offset starts at the stop position but moves to the end of the last token when the text ran out,
// so the error points into the file.
std::optional<Diagnostic> readingStopDiagnostic(const std::string& fileName, std::string_view text,
                                                const WeatherReading& file) {
  const TokenCursor& cursor = file.cursor;
  const std::string found = quotedWord(text, cursor.stopPos);
  std::ostringstream message;
  std::size_t offset = cursor.stopPos;
  if (!file.headerComplete) {
    if (cursor.stop == TokenStop::endOfText) {
      int tokens = 0;
      // A fresh cursor counts all tokens, because the parse cursor only records where it stopped.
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
    // Columns 1 to 4 are read as integers, columns 5 to 11 as reals.
    const char* kind = column <= 4 ? "a whole number" : "a real number";
    if (cursor.stop == TokenStop::endOfText) {
      offset = endOfLastToken(text);
      // Column 1 at the end of the text means the file ended between records. Example: k = 2
      // reports "1 record".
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

WeatherReading parseSeasonWeather(std::string_view text, const CalendarDate& start,
                                  std::string& error) {
  WeatherReading season;
  TokenCursor cursor{text};
  // A failed header returns a default reading that is not opened, with no partial days.
  if (!readHeader(cursor, season.weather.header, nullptr)) {
    error = "the header cannot be read (27 words, the site one word)";
    return WeatherReading{};
  }
  // Records up to the season's last day, each the day after the one before.
  std::optional<CalendarDate> previous;
  int taken = 0;
  // `taken` counts only records in the season. Records before the start are still read and checked
  // for valid, consecutive dates.
  while (taken < seasonRecords) {
    WeatherDay rec;
    int column = 0;
    if (!readRecord(cursor, rec, column, nullptr)) {
      // `atEnd` holds only when the text ran out at the first column, not partway through a
      // record.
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
      return WeatherReading{};
    }
    const CalendarDate date{rec.year, rec.month, rec.day};
    const std::optional<int> doy = dayOfYear(date);
    // The file's day-of-year column must agree with the date computed from year, month and day.
    if (!doy || *doy != rec.doy) {
      error = "the record " + std::to_string(rec.year) + " " + std::to_string(rec.day) + " " +
              std::to_string(rec.month) + " " + std::to_string(rec.doy) +
              " (year, day, month, day of year) is not a date of the calendar";
      return WeatherReading{};
    }
    if (previous) {
      const CalendarDate expected = nextDay(*previous);
      if (date.year != expected.year || date.month != expected.month || date.day != expected.day) {
        error = "the dates are not consecutive: " + isoDate(date) + " follows " +
                isoDate(*previous) + "; the first date missing is " + isoDate(expected);
        return WeatherReading{};
      }
    } else if (std::make_tuple(date.year, date.month, date.day) >
               std::make_tuple(start.year, start.month, start.day)) {
      error = "the records start on " + isoDate(date) + ", after the season's start " +
              isoDate(start) + "; the first date missing is " + isoDate(start);
      return WeatherReading{};
    }
    previous = date;
    // The season opens at the record dated exactly `start`; after that `taken` > 0 admits every
    // later record.
    const bool inSeason = taken > 0 || (date.year == start.year && date.month == start.month &&
                                        date.day == start.day);
    if (!inSeason) continue;
    rec.calendarDoy = rec.doy;
    rec.doy = taken + 1;  // the season's own numbering
    season.weather.days[taken++] = rec;
  }
  // Reached only after all 365 days are taken, so `recordsRead` is the full count and
  // `readingStop` stays empty.
  season.opened = true;
  season.headerComplete = true;
  season.recordsRead = seasonRecords;
  season.weather.seasonOrder = true;
  classifyMeanTemperatures(season.weather);
  return season;
}

namespace {

WeatherReading parsedText(const std::string& fileName, std::string text) {
  WeatherReading file;
  // The mark is removed before parsing so diagnostic offsets refer to the same text that was
  // parsed.
  dropByteOrderMark(text);
  parseWeatherFile(text, file);
  file.readingStop = readingStopDiagnostic(fileName, text, file);
  file.cursor = TokenCursor{};  // the text is gone once parsed
  return file;
}

}  // namespace

WeatherReading loadWeather(FileSystem& files, const std::string& fileName) {
  std::string text;
  const FileRead read = files.readFile(fileName, text);
  if (!read) return WeatherReading{};
  WeatherReading file = parsedText(fileName, std::move(text));
  // Set only when `FileSystem` reported the file cut at its read limit.
  if (read.cutAtLimit) file.cutAtLimit = files.readLimit;
  return file;
}

const WeatherReading& WeatherCache::load(FileSystem& files, const std::string& fileName) {
  std::string text;
  // Cleared first, so a failed read makes `lastLoaded` return `notOpened_`.
  last_ = nullptr;
  const FileRead read = files.readFile(fileName, text);
  if (!read) return notOpened_;
  auto found = entries_.find(fileName);
  // Reparses when the name is new or its whole text differs from the kept bytes.
  if (found == entries_.end() || found->second.text != text) {
    // A new name in a full map clears every entry at once. Replacing an existing name never
    // clears.
    if (found == entries_.end() && entries_.size() >= capacity) entries_.clear();
    Entry& entry = entries_[fileName];
    if (seasonStart_) {
      std::string_view view = text;
      // A view drops the mark without changing `text`, so the kept bytes still compare equal to
      // the next raw read.
      if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);  // a byte-order mark
      std::string error;
      entry.parsed = parseSeasonWeather(view, *seasonStart_, error);
      entry.parsed.seasonError = std::move(error);
    } else {
      entry.parsed = parsedText(fileName, text);
    }
    entry.text = std::move(text);
    // Looked up again because `found` may be `end()` before `operator[]` inserted the entry.
    found = entries_.find(fileName);
  }
  // the same bytes may have been read whole before and cut at the limit now
  WeatherReading& parsed = found->second.parsed;
  // Reset on every call, so a cut reported by an earlier read does not carry over to this one.
  parsed.cutAtLimit.reset();
  if (read.cutAtLimit) parsed.cutAtLimit = files.readLimit;
  return *(last_ = &parsed);
}

namespace {

// A real with one decimal, 0.0 for a negative zero.
std::string oneDecimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return std::string_view(text) == "-0.0" ? "0.0" : text;
}

}  // namespace

void writeWeatherFile(std::ostream& out, const WeatherFileHeader& header,
                      std::span<const WeatherDay> days) {
  // The header comes to 27 words: 6 on the first line (site 4th, latitude 6th), 8 on the second,
  // 11 labels and 2 more. This matches what `readHeader` reads.
  out << "WEATHER FILE SITE " << header.site << " LATITUDE " << header.latitude << '\n'
      << "LONGITUDE " << header.longitude << " ELEVATION_M " << header.elevation << " YEAR "
      << header.year << " SOURCE " << header.source << '\n';
  for (std::size_t c = 0; c < weatherColumnLabels.size(); ++c)
    out << (c == 0 ? "" : " ") << weatherColumnLabels[c];
  out << "\nDAILY OBSERVATIONS\n";
  std::string line;
  for (const WeatherDay& day : days) {
    // Writes `calendarDoy`, so a season renumbered by `parseSeasonWeather` is still written with
    // its calendar day of year.
    line = std::to_string(day.year) + ' ' + std::to_string(day.day) + ' ' +
           std::to_string(day.month) + ' ' + std::to_string(day.calendarDoy);
    for (double WeatherDay::*column : weatherRealColumns) line += ' ' + oneDecimal(day.*column);
    line += '\n';
    out << line;
  }
}

}  // namespace tarven
