// The weather file writer: the files under examples/ (made from daily
// observations) come back byte for byte from their own site and days, and
// the reals are written with one decimal, a negative zero as 0.0.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "io/tokens.h"
#include "io/weather.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

// The header words of a weather file, in order.
std::vector<std::string> headerWords(std::string_view text) {
  std::vector<std::string> words;
  TokenCursor cursor{text};
  std::string word;
  while (words.size() < weatherHeaderTokens && readWord(cursor, word)) words.push_back(word);
  return words;
}

TEST(WeatherWriter, WritesTheExampleFilesAgain) {
  for (const char* name : {"NEWYORK_2015.txt", "SEATTLE_2014.txt"}) {
    SCOPED_TRACE(name);
    const std::string text = testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
    WeatherReading reading;
    parseWeatherFile(text, reading);
    ASSERT_EQ(reading.recordsRead, seasonRecords);
    const std::vector<std::string> words = headerWords(text);
    ASSERT_EQ(words.size(), static_cast<std::size_t>(weatherHeaderTokens));
    const WeatherFileHeader header{words[3], words[5], words[7], words[9], std::stoi(words[11]),
                                   words[13]};
    std::ostringstream written;
    writeWeatherFile(written, header, reading.weather.days);
    EXPECT_EQ(written.str(), text);
  }
}

TEST(WeatherWriter, RealsWithOneDecimal) {
  WeatherDay day;
  day.year = 2015, day.day = 31, day.month = 12, day.calendarDoy = 365;
  day.doy = 1;  // a season's own numbering is not written
  day.rain = 12.0, day.tmax = -0.0, day.tmin = -3.5, day.srad = -99.0, day.wind = 7.2,
  day.tdew = -0.04, day.et0 = 1234.5;
  std::ostringstream written;
  writeWeatherFile(written, {"SITE", "-12.5", "-99.0", "-99.0", 2015, "HERE"}, {&day, 1});
  EXPECT_EQ(written.str(),
            "WEATHER FILE SITE SITE LATITUDE -12.5\n"
            "LONGITUDE -99.0 ELEVATION_M -99.0 YEAR 2015 SOURCE HERE\n"
            "YEAR DAY MONTH DOY RAIN_MM TMAX_C TMIN_C SRAD_MJ WIND_KMH TDEW_C ET0_MM\n"
            "DAILY OBSERVATIONS\n"
            "2015 31 12 365 12.0 0.0 -3.5 -99.0 7.2 0.0 1234.5\n");
}

}  // namespace
}  // namespace tarven
