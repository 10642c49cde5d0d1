#pragma once
// The weather file: a 27-token header with the site and its latitude, then
// daily records of 11 tokens. A run reads the file once and parses its header
// and first 365 records; every pass of the model then goes over that copy,
// so all passes see the same header and records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/calendar.h"
#include "io/diagnostic.h"
#include "io/file_system.h"
#include "io/tokens.h"

namespace tarven {

constexpr int seasonRecords = 365;  // records read by every weather pass
constexpr int weatherHeaderTokens = 27;
constexpr int weatherRecordTokens = 11;

struct WeatherHeader {
  std::string site;     // token 4 of the header, one word
  double latitude = 0;  // token 6, degrees, north positive
};

// One daily record as delivered to a pass.
struct WeatherDay {
  int year = 0;
  int day = 0;  // day of month
  int month = 0;
  // Day of year as the model counts it: the file's own column, or in a
  // season taken from a file of several years, the record's place in the
  // season (1 to 365 from the season's start).
  int doy = 0;
  int calendarDoy = 0;  // day of year of the record's date, for the day length
  double rain = 0;      // column 5, mm; not used by the model
  double tmax = 0;      // degC
  double tmin = 0;      // degC
  double wind = 0;      // column 9; not used by the model
  double tmean = 0;     // (tmax + tmin) * 0.5, degC
};

// What a pass reads from the weather file, parsed once.
struct WeatherFile {
  bool opened = false;          // the file could be opened
  bool headerComplete = false;  // all 27 header tokens were read
  WeatherHeader header;         // site and latitude, set only when the header is complete
  int recordsRead = 0;          // complete records read, at most 365
  // Record k (1 to 365) is records[k-1]. A record that cannot be read whole
  // repeats the record before it (zeros for the first), and so does every
  // record after it: reading stops at the first token that cannot be read.
  std::array<WeatherDay, seasonRecords> records{};
  TokenCursor cursor;  // where the reading stopped, and why (cursor.stop)
  int stopRecord = 0;  // record (1-based) whose reading failed; 0 = header or none
  int stopColumn = 0;  // column (1 to 11) of that record that could not be read
  // Records whose mean temperatures are equal (to the last bit) share a
  // number from 0 to 364, so that a pass works out a temperature response
  // once for each mean temperature of the season.
  std::array<std::uint16_t, seasonRecords> tmeanClass{};
  // The records are a season taken from a file of several years, numbered
  // in season order (see WeatherDay::doy).
  bool seasonOrder = false;
  // Where and why the reading stopped before the end of the header and the
  // 365 records (see readingStopDiagnostic); set by loadWeather and
  // WeatherCache, not in a season taken from a file of several years.
  std::optional<Diagnostic> readingStop;
};

// Where the tokens of a weather file stand in its text, for tools that point
// at them: offsets of the header tokens read and of every column of each
// complete record.
struct WeatherTokenMap {
  std::array<std::size_t, weatherHeaderTokens> header{};
  std::vector<std::array<std::size_t, weatherRecordTokens>> records;
};

// Parses the text of a weather file (its header and first 365 records); when
// `where` is given it also notes where each token read stands.
void parseWeatherFile(std::string_view text, WeatherFile& file, WeatherTokenMap* where = nullptr);

// Numbers the records' mean temperatures (WeatherFile::tmeanClass); parsing
// does it, and so must whoever changes the records afterwards.
void classifyMeanTemperatures(WeatherFile& file);

// Where and why the parsing of a weather file's text stopped before the end of
// its header and 365 records, as one error at the token that could not be
// read (after the last token of a file cut short); nothing when the file
// holds all the model reads. `fileName` is the name the file is reported
// under.
std::optional<Diagnostic> readingStopDiagnostic(const std::string& fileName, std::string_view text,
                                                const WeatherFile& file);

// Reads and parses the weather file of a run. A file that cannot be read
// gives a WeatherFile that is not `opened`, whose records are all zeros; a
// file that can, one whose `readingStop` says where its reading stopped.
WeatherFile loadWeather(FileSystem& files, const std::string& fileName);

// A season of 365 days from `start`, taken from the text of a weather file
// that holds consecutive daily records of any number of years (the header as
// in any weather file). The records are numbered in season order. When the
// header cannot be read, a record cannot be read or its dates are not
// consecutive before the season ends, the start lies outside the records, or
// fewer than 365 days follow it, `error` says so, naming the first date that
// is missing, and the result is not opened.
WeatherFile parseSeasonWeather(std::string_view text, const CalendarDate& start,
                               std::string& error);

// The parsed weather files of a series of runs, kept while their bytes stay
// the same. Every run still reads its weather file, so that a file changed
// between runs is seen; only its parsing is saved when the bytes equal those
// of the copy kept. The cache belongs to whoever makes the runs (one per
// thread); it holds at most `capacity` files.
class WeatherCache {
 public:
  static constexpr std::size_t capacity = 64;
  WeatherCache() = default;
  // A cache whose files give the season of 365 days from `seasonStart`
  // (parseSeasonWeather); a file that does not hold it gives a file that is
  // not opened, and its error.
  explicit WeatherCache(const CalendarDate& seasonStart) : seasonStart_(seasonStart) {}
  WeatherCache(const WeatherCache&) = delete;
  WeatherCache& operator=(const WeatherCache&) = delete;
  WeatherCache(WeatherCache&&) = default;
  WeatherCache& operator=(WeatherCache&&) = default;
  // The weather file as loadWeather gives it; valid until the next call.
  const WeatherFile& load(FileSystem& files, const std::string& fileName);
  // Why the file of the last load gives no season; empty when it does.
  const std::string& seasonError() const { return seasonError_; }
  // What the last load gave (a file not opened before any), valid until the
  // next load: the weather of the run just made, for its tables.
  const WeatherFile& lastLoaded() const { return last_ ? *last_ : notOpened_; }

 private:
  struct Entry {
    std::string text;  // the bytes the parsed file was made from
    WeatherFile parsed;
    std::string seasonError;
  };
  std::optional<CalendarDate> seasonStart_;
  std::map<std::string, Entry> entries_;
  WeatherFile notOpened_;
  std::string seasonError_;
  const WeatherFile* last_ = nullptr;  // in entries_, whose nodes stay put when moved
};

}  // namespace tarven
