#pragma once
// The weather file: a 27-token header with the site and its latitude, then
// daily records of 11 tokens. A run reads the file once and parses its header
// and first 365 records; every pass of the model then goes over that copy,
// so all passes see the same header and records.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
  int doy = 0;       // day of year
  double rain = 0;   // column 5, mm; not used by the model
  double tmax = 0;   // degC
  double tmin = 0;   // degC
  double wind = 0;   // column 9; not used by the model
  double tmean = 0;  // (tmax + tmin) * 0.5, degC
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

// Reads and parses the weather file of a run. A file that cannot be read
// gives a WeatherFile that is not `opened`, whose records are all zeros.
WeatherFile loadWeather(FileSystem& files, const std::string& fileName);

}  // namespace tarven
