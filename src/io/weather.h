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
#include <ostream>
#include <span>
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
constexpr int weatherSiteToken = 4;      // the header token that names the site
constexpr int weatherLatitudeToken = 6;  // the header token that gives the latitude

// The columns of a daily record, numbered 1 to 11 as they stand in the file:
// four whole numbers, then seven reals.
namespace weatherColumn {
inline constexpr int year = 1, day = 2, month = 3, doy = 4, rain = 5, tmax = 6, tmin = 7, srad = 8,
                     wind = 9, tdew = 10, et0 = 11;
}  // namespace weatherColumn

// The names of the columns as the header of a written weather file gives
// them, in column order (with their units).
inline constexpr std::array<std::string_view, weatherRecordTokens> weatherColumnLabels = {
    "YEAR",   "DAY",     "MONTH",    "DOY",    "RAIN_MM", "TMAX_C",
    "TMIN_C", "SRAD_MJ", "WIND_KMH", "TDEW_C", "ET0_MM"};

struct WeatherHeader {
  std::string site;     // token 4 of the header, one word
  double latitude = 0;  // token 6, degrees, north positive
};

// The mean temperature of a day, degC, the temperature every response and
// every thermal time of the model uses.
inline double meanTemperature(double tmax, double tmin) { return (tmax + tmin) * 0.5; }

// One daily record as delivered to a pass: its 11 columns and the mean
// temperature worked out from them.
struct WeatherDay {
  int year = 0;
  int day = 0;  // day of month
  int month = 0;
  // Day of year as the model counts it: the file's own column, or in a
  // season taken from a file of several years, the record's place in the
  // season (1 to 365 from the season's start).
  int doy = 0;
  int calendarDoy = 0;  // day of year of the record's date, for the day length
  double rain = 0;      // mm; not used by the model
  double tmax = 0;      // degC
  double tmin = 0;      // degC
  double srad = 0;      // solar radiation, MJ/m2; not used by the model
  double wind = 0;      // km/h; not used by the model
  double tdew = 0;      // dew point, degC; not used by the model
  double et0 = 0;       // reference evapotranspiration, mm; not used by the model
  double tmean = 0;     // meanTemperature(tmax, tmin)
};

// The reals of a record in column order (columns 5 to 11).
inline constexpr std::array<double WeatherDay::*, 7> weatherRealColumns = {
    &WeatherDay::rain, &WeatherDay::tmax, &WeatherDay::tmin, &WeatherDay::srad,
    &WeatherDay::wind, &WeatherDay::tdew, &WeatherDay::et0};

// The weather of one season as the model goes over it: the site, the 365
// days, and the numbering of their mean temperatures.
struct Weather {
  // Site and latitude; an empty site and latitude 0 when the header could
  // not be read.
  WeatherHeader header;
  // Record k (1 to 365) is days[k-1].
  std::array<WeatherDay, seasonRecords> days{};
  // Days whose mean temperatures are equal (to the last bit) share a number
  // from 0 to 364, so that a pass works out a temperature response once for
  // each mean temperature of the season (see seasonWeather).
  std::array<std::uint16_t, seasonRecords> tmeanClass{};
  // The days are a season taken from a file of several years, numbered in
  // season order (see WeatherDay::doy).
  bool seasonOrder = false;
};

// The weather of a season from its site and its days, the mean temperatures
// numbered: what the model takes.
Weather seasonWeather(WeatherHeader header, const std::array<WeatherDay, seasonRecords>& days,
                      bool seasonOrder = false);

// A weather file as it was read: the weather the model takes, and where and
// why its reading stopped.
struct WeatherReading {
  bool opened = false;          // the file could be opened
  bool headerComplete = false;  // all 27 header tokens were read
  int recordsRead = 0;          // complete records read, at most 365
  // A record that cannot be read whole is delivered as the record before it
  // (zeros for the first), and so is every record after it: reading stops at
  // the first token that cannot be read.
  Weather weather;
  TokenCursor cursor;  // where the reading stopped, and why (cursor.stop)
  int stopRecord = 0;  // record (1-based) whose reading failed; 0 = header or none
  int stopColumn = 0;  // column (1 to 11) of that record that could not be read
  // Where and why the reading stopped before the end of the header and the
  // 365 records (see readingStopDiagnostic); set by loadWeather and
  // WeatherCache, not in a season taken from a file of several years.
  std::optional<Diagnostic> readingStop;
  // The read limit, when the file is longer than it and only that much was read.
  std::optional<std::size_t> cutAtLimit;
  // Why the file holds no season asked for (WeatherCache with a season
  // start); empty when it does or none was asked for.
  std::string seasonError;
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
void parseWeatherFile(std::string_view text, WeatherReading& file,
                      WeatherTokenMap* where = nullptr);

// Numbers the days' mean temperatures (Weather::tmeanClass); seasonWeather
// and parsing do it, and so must whoever changes the days afterwards.
void classifyMeanTemperatures(Weather& weather);

// Where and why the parsing of a weather file's text stopped before the end of
// its header and 365 records, as one error at the token that could not be
// read (after the last token of a file cut short); nothing when the file
// holds all the model reads. `fileName` is the name the file is reported
// under.
std::optional<Diagnostic> readingStopDiagnostic(const std::string& fileName, std::string_view text,
                                                const WeatherReading& file);

// Reads and parses the weather file of a run. A file that cannot be read
// gives a reading that is not `opened`, whose days are all zeros; a file
// that can, one whose `readingStop` says where its reading stopped.
WeatherReading loadWeather(FileSystem& files, const std::string& fileName);

// A season of 365 days from `start`, taken from the text of a weather file
// that holds consecutive daily records of any number of years (the header as
// in any weather file). The records are numbered in season order. When the
// header cannot be read, a record cannot be read or its dates are not
// consecutive before the season ends, the start lies outside the records, or
// fewer than 365 days follow it, `error` says so, naming the first date that
// is missing, and the result is not opened.
WeatherReading parseSeasonWeather(std::string_view text, const CalendarDate& start,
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
  // (parseSeasonWeather); a file that does not hold it gives a reading that
  // is not opened, with its seasonError.
  explicit WeatherCache(const CalendarDate& seasonStart) : seasonStart_(seasonStart) {}
  WeatherCache(const WeatherCache&) = delete;
  WeatherCache& operator=(const WeatherCache&) = delete;
  WeatherCache(WeatherCache&&) = default;
  WeatherCache& operator=(WeatherCache&&) = default;
  // The weather file as loadWeather gives it (its cutAtLimit that of this
  // reading of the file); valid until the next call.
  const WeatherReading& load(FileSystem& files, const std::string& fileName);
  // What the last load gave (a file not opened before any), valid until the
  // next load: the weather of the run just made, for its tables.
  const WeatherReading& lastLoaded() const { return last_ ? *last_ : notOpened_; }

 private:
  struct Entry {
    std::string text;  // the bytes the parsed file was made from
    WeatherReading parsed;
  };
  std::optional<CalendarDate> seasonStart_;
  std::map<std::string, Entry> entries_;
  WeatherReading notOpened_;
  const WeatherReading* last_ = nullptr;  // in entries_, whose nodes stay put when moved
};

// The header of a weather file as the tools write it: the site and its
// latitude, longitude and elevation as given (decimal text), the year of the
// first day and the source of the data, each one word.
struct WeatherFileHeader {
  std::string site;
  std::string latitude;
  std::string longitude = "-99.0";
  std::string elevation = "-99.0";
  int year = 0;
  std::string source;
};

// Writes a weather file: its 27-word header on four lines, then one line per
// day with the 11 columns, the reals with one decimal (a missing value is
// -99.0). The year, day, month and day of year written are the calendar's
// (calendarDoy).
void writeWeatherFile(std::ostream& out, const WeatherFileHeader& header,
                      std::span<const WeatherDay> days);

}  // namespace tarven
