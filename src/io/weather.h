#pragma once
// The weather file: a 27-token header with the site and its latitude, then
// daily records of 11 tokens. The model reads it in passes; each pass opens
// it, reads exactly 365 records and closes it. The file is read from disk
// once per run and every pass is served from that copy, so all passes see
// the same header and records.

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_system.h"
#include "io/tokens.h"

namespace tarven {

constexpr int seasonRecords = 365;     // records read by every weather pass
constexpr int weatherHeaderTokens = 27;
constexpr int weatherRecordTokens = 11;

struct WeatherHeader {
  std::string site;      // token 4 of the header, one word
  double latitude = 0;   // token 6, degrees, north positive
};

// One daily record as delivered to a pass.
struct WeatherDay {
  int year = 0;
  int day = 0;       // day of month
  int month = 0;
  int doy = 0;       // day of year
  double real1 = 0;  // column 5, not used by the model
  double tmax = 0;   // degC
  double tmin = 0;   // degC
  double real5 = 0;  // column 9, not used by the model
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
  TokenCursor cursor;           // where the reading stopped, and why (cursor.stop)
  int stopRecord = 0;           // record (1-based) whose reading failed; 0 = header or none
  int stopColumn = 0;           // column (1 to 11) of that record that could not be read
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

// The weather reader of one run: it holds the run's copy of the weather file
// and the position of the pass that is reading it.
struct WeatherReader {
  WeatherReader(FileSystem& files, std::ostream& errors) : fileSystem(files), err(errors) {}
  FileSystem& fileSystem;
  std::ostream& err;
  bool loaded = false;        // `file` holds the file named `loadedName`
  std::string loadedName;
  WeatherFile file;
  int nextRecord = 0;         // index into file.records of the next record
  bool isOpen = false;
  int openFailures = 0;       // "File *** could not open!" messages written so far
};

// Opens the weather file for a pass and delivers the site and latitude of its
// header (left untouched when the header cannot be read). A file that cannot
// be opened gives "File *** could not open!" on the error stream, once per call.
void weatherOpen(const std::string& fileName, WeatherReader& reader, std::string& site,
                 double& latitude);
// Delivers the pass's next record.
void weatherRead(WeatherReader& reader, WeatherDay& rec);
void weatherClose(WeatherReader& reader);

}  // namespace tarven
