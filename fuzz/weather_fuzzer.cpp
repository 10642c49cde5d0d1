// Fuzz target: the weather file reader on arbitrary bytes, through the
// reader operations of a pass.
//
// Properties: at most 365 records are read; every record after the stop
// repeats the last one read; tmean is the mean of tmax and tmin; line ends
// written as CR LF and a leading byte-order mark read exactly like the plain
// file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>

#include "fuzz_check.h"
#include "io/weather.h"

namespace {

using tarven::WeatherDay;

bool sameDay(const WeatherDay& a, const WeatherDay& b) {
  return a.year == b.year && a.day == b.day && a.month == b.month && a.doy == b.doy &&
         a.real1 == b.real1 && a.tmax == b.tmax && a.tmin == b.tmin && a.real5 == b.real5 &&
         (a.tmean == b.tmean || (std::isnan(a.tmean) && std::isnan(b.tmean)));
}

bool sameFile(const tarven::WeatherFile& a, const tarven::WeatherFile& b) {
  if (a.headerComplete != b.headerComplete || a.recordsRead != b.recordsRead ||
      a.stopRecord != b.stopRecord || a.header.site != b.header.site ||
      a.header.latitude != b.header.latitude)
    return false;
  for (int k = 0; k < tarven::seasonRecords; ++k)
    if (!sameDay(a.records[k], b.records[k])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tarven::fuzz::asText(data, size);
  static tarven::WeatherFile file;  // 20 kB of records: kept off the stack
  file = tarven::WeatherFile{};
  tarven::parseWeatherFile(text, file);

  FUZZ_CHECK(file.recordsRead >= 0 && file.recordsRead <= tarven::seasonRecords);
  if (!file.headerComplete) FUZZ_CHECK(file.recordsRead == 0 && file.stopRecord == 0);
  if (file.headerComplete && file.recordsRead < tarven::seasonRecords)
    FUZZ_CHECK(file.stopRecord == file.recordsRead + 1);
  const WeatherDay none{};
  for (int k = 0; k < tarven::seasonRecords; ++k) {
    const WeatherDay& day = file.records[k];
    if (k < file.recordsRead) {
      const double mean = (day.tmax + day.tmin) * 0.5;
      FUZZ_CHECK(day.tmean == mean || std::isnan(mean));
    } else {
      FUZZ_CHECK(sameDay(day, k == 0 ? none : file.records[k - 1]));
    }
  }

  static tarven::WeatherFile crlfFile;
  crlfFile = tarven::WeatherFile{};
  const std::string crlf = tarven::fuzz::withCrlf(text);
  tarven::parseWeatherFile(crlf, crlfFile);
  FUZZ_CHECK(sameFile(crlfFile, file));

  // A pass through the reader, on the file with a byte-order mark in front.
  tarven::MemoryFileSystem files;
  files.files["weather.txt"] = "\xEF\xBB\xBF" + std::string(text);
  std::ostringstream errors;
  auto pass = std::make_unique<tarven::WeatherReader>(files, errors);  // holds 20 kB of records
  std::string site = "unset";
  double latitude = -1;
  tarven::weatherOpen("weather.txt", *pass, site, latitude);
  FUZZ_CHECK(errors.str().empty());
  FUZZ_CHECK(sameFile(pass->file, file));
  if (file.headerComplete) {
    FUZZ_CHECK(site == file.header.site && latitude == file.header.latitude);
  } else {
    FUZZ_CHECK(site == "unset" && latitude == -1);
  }
  WeatherDay rec;
  for (int k = 0; k < tarven::seasonRecords; ++k) {
    tarven::weatherRead(*pass, rec);
    FUZZ_CHECK(sameDay(rec, file.records[k]));
  }
  tarven::weatherClose(*pass);
  return 0;
}
