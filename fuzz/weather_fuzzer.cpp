// Fuzz target: the weather file reader on arbitrary bytes, and one pass of
// the model over the file as a run loads it.
//
// Properties: at most 365 records are read; every record after the stop
// repeats the last one read; tmean is the mean of tmax and tmin; line ends
// written as CR LF and a leading byte-order mark read exactly like the plain
// file.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "io/weather.h"
#include "model/phenology.h"

namespace {

using tarven::WeatherDay;

bool sameDay(const WeatherDay& a, const WeatherDay& b) {
  return a.year == b.year && a.day == b.day && a.month == b.month && a.doy == b.doy &&
         a.rain == b.rain && a.tmax == b.tmax && a.tmin == b.tmin && a.srad == b.srad &&
         a.wind == b.wind && a.tdew == b.tdew && a.et0 == b.et0 &&
         (a.tmean == b.tmean || (std::isnan(a.tmean) && std::isnan(b.tmean)));
}

bool sameFile(const tarven::WeatherReading& a, const tarven::WeatherReading& b) {
  if (a.headerComplete != b.headerComplete || a.recordsRead != b.recordsRead ||
      a.stopRecord != b.stopRecord || a.weather.header.site != b.weather.header.site ||
      a.weather.header.latitude != b.weather.header.latitude)
    return false;
  for (int k = 0; k < tarven::seasonRecords; ++k)
    if (!sameDay(a.weather.days[k], b.weather.days[k])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tarven::fuzz::asText(data, size);
  static tarven::WeatherReading file;  // 20 kB of records: kept off the stack
  file = tarven::WeatherReading{};
  tarven::parseWeatherFile(text, file);

  FUZZ_CHECK(file.recordsRead >= 0 && file.recordsRead <= tarven::seasonRecords);
  if (!file.headerComplete) FUZZ_CHECK(file.recordsRead == 0 && file.stopRecord == 0);
  if (file.headerComplete && file.recordsRead < tarven::seasonRecords)
    FUZZ_CHECK(file.stopRecord == file.recordsRead + 1);
  const WeatherDay none{};
  for (int k = 0; k < tarven::seasonRecords; ++k) {
    const WeatherDay& day = file.weather.days[k];
    if (k < file.recordsRead) {
      const double mean = tarven::meanTemperature(day.tmax, day.tmin);
      FUZZ_CHECK(day.tmean == mean || std::isnan(mean));
    } else {
      FUZZ_CHECK(sameDay(day, k == 0 ? none : file.weather.days[k - 1]));
    }
  }

  // Records share a mean-temperature number exactly when their mean
  // temperatures are equal to the bit.
  std::array<std::uint64_t, tarven::seasonRecords> bitsOfClass{};
  std::array<bool, tarven::seasonRecords> seen{};
  std::array<int, tarven::seasonRecords> classOfFirst{};
  for (int k = 0; k < tarven::seasonRecords; ++k) {
    const std::uint16_t c = file.weather.tmeanClass[k];
    const auto bits = std::bit_cast<std::uint64_t>(file.weather.days[k].tmean);
    FUZZ_CHECK(c < tarven::seasonRecords);
    if (!seen[c]) {
      seen[c] = true;
      bitsOfClass[c] = bits;
    }
    FUZZ_CHECK(bitsOfClass[c] == bits);
    classOfFirst[k] = c;
  }
  for (int k = 1; k < tarven::seasonRecords; ++k)
    if (std::bit_cast<std::uint64_t>(file.weather.days[k].tmean) ==
        std::bit_cast<std::uint64_t>(file.weather.days[k - 1].tmean))
      FUZZ_CHECK(classOfFirst[k] == classOfFirst[k - 1]);

  static tarven::WeatherReading crlfFile;
  crlfFile = tarven::WeatherReading{};
  const std::string crlf = tarven::fuzz::withCrlf(text);
  tarven::parseWeatherFile(crlf, crlfFile);
  FUZZ_CHECK(sameFile(crlfFile, file));

  // A pass of the model over the file as a run loads it, with a byte-order
  // mark in front.
  tarven::MemoryFileSystem files;
  files.files["weather.txt"] = "\xEF\xBB\xBF" + std::string(text);
  static tarven::WeatherReading loaded;
  loaded = tarven::loadWeather(files, "weather.txt");
  FUZZ_CHECK(sameFile(loaded, file));
  static tarven::Season season;
  season = tarven::Season{};
  season.header = {"unset", -1};
  int recordNumber = 0;
  tarven::weatherPass(loaded.weather, season, [&](int number, const WeatherDay& rec) {
    FUZZ_CHECK(number == ++recordNumber);
    FUZZ_CHECK(sameDay(rec, file.weather.days[number - 1]));
  });
  FUZZ_CHECK(recordNumber == tarven::seasonRecords);
  if (file.headerComplete) {
    FUZZ_CHECK(season.header.site == file.weather.header.site &&
               season.header.latitude == file.weather.header.latitude);
  } else {
    FUZZ_CHECK(season.header.site.empty() && season.header.latitude == 0);
  }
  return 0;
}
