// A season of 365 days from any start date, taken from a weather file of
// several years, and the errors that keep a run off weather that does not
// hold it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "io/calendar.h"
#include "io/weather.h"

namespace tarven {
namespace {

// A weather file of consecutive days from `first` to `last`, the maximum
// temperature telling the days apart.
std::string yearsOfWeather(CalendarDate first, CalendarDate last) {
  std::ostringstream text;
  // The header is 27 words: 6 + 8 + 11 + 2 across the four lines. The refusal test counts on that
  // number.
  text << "WEATHER FILE SITE SOUTH LATITUDE -34.60\n"
          "LONGITUDE -58.38 ELEVATION_M 25 YEAR 2014 SOURCE TEST\n"
          "YEAR DAY MONTH DOY RAIN TMAX TMIN SRAD WIND TDEW ET0\n"
          "DAILY OBSERVATIONS\n";
  // The loop stops only on an exact match with `last`, so `last` must not come before `first`, or
  // it never ends.
  for (CalendarDate d = first;; d = nextDay(d)) {
    // Columns are year, day, month, DOY, then the weather values. Tmax is 10 + day × 0.5, so the
    // 15th of a month gives 17.5.
    text << d.year << ' ' << d.day << ' ' << d.month << ' ' << *dayOfYear(d) << " 0.0 "
         << 10 + d.day * 0.5 << " 5.0 -99.0 1.0 -99.0 -99.0\n";
    if (d.year == last.year && d.month == last.month && d.day == last.day) break;
  }
  return text.str();
}

TEST(SeasonWeather, TakesTheYearFromTheStartNumberedInSeasonOrder) {
  const std::string text = yearsOfWeather({2014, 1, 1}, {2015, 12, 31});
  std::string error;
  // 2014-11-16 is calendar day 320 (304 days through October, plus 16). That leaves 46 days of
  // 2014, so index 46 is 2015-01-01 with season doy 47, and index 364 is 2015-11-15.
  const WeatherReading season = parseSeasonWeather(text, {2014, 11, 16}, error);
  ASSERT_EQ(error, "");
  EXPECT_TRUE(season.opened && season.weather.seasonOrder);
  EXPECT_EQ(season.weather.header.site, "SOUTH");
  EXPECT_EQ(season.weather.header.latitude, -34.60);
  const WeatherDay& first = season.weather.days[0];
  EXPECT_EQ(first.doy, 1);
  EXPECT_EQ(first.calendarDoy, 320);
  EXPECT_EQ(first.year, 2014);
  const WeatherDay& newYear = season.weather.days[46];
  EXPECT_EQ(newYear.doy, 47);
  EXPECT_EQ(newYear.calendarDoy, 1);
  EXPECT_EQ(newYear.year, 2015);
  const WeatherDay& last = season.weather.days[364];
  EXPECT_EQ(isoDate({last.year, last.month, last.day}), "2015-11-15");
  EXPECT_EQ(last.tmax, 10 + 15 * 0.5);
}

TEST(SeasonWeather, TheFirstOfJanuaryGivesTheRecordsAsTheProgramReadsThem) {
  const std::string text = yearsOfWeather({2015, 1, 1}, {2015, 12, 31});
  std::string error;
  const WeatherReading season = parseSeasonWeather(text, {2015, 1, 1}, error);
  WeatherReading plain;
  parseWeatherFile(text, plain);
  ASSERT_EQ(error, "");
  // A season starting on 1 January of a common year must equal the plain reading record for
  // record, in day numbers, means and classes alike.
  for (int k = 0; k < seasonRecords; ++k) {
    ASSERT_EQ(season.weather.days[k].doy, plain.weather.days[k].doy);
    ASSERT_EQ(season.weather.days[k].calendarDoy, plain.weather.days[k].calendarDoy);
    ASSERT_EQ(season.weather.days[k].tmean, plain.weather.days[k].tmean);
    ASSERT_EQ(season.weather.tmeanClass[k], plain.weather.tmeanClass[k]);
  }
}

TEST(SeasonWeather, RefusesWeatherThatDoesNotHoldTheSeason) {
  const std::string twoYears = yearsOfWeather({2014, 1, 1}, {2015, 12, 31});
  std::string gap = twoYears;
  const std::string march2 = "2015 2 3 61 ";
  // Removes the whole line of 2015-03-02 (calendar day 61), up to and including its newline, so
  // 2015-03-03 directly follows 2015-03-01.
  gap.erase(gap.find(march2), gap.find('\n', gap.find(march2)) - gap.find(march2) + 1);
  const struct {
    const char* what;
    std::string text;
    CalendarDate start;
    const char* error;
  } cases[] = {
      {"start before the records",
       twoYears,
       {2013, 12, 1},
       "the records start on 2014-01-01, after the season's start 2013-12-01; the first date "
       "missing is 2013-12-01"},
      {"start after the records",
       twoYears,
       {2016, 3, 1},
       "the records end on 2015-12-31; the season from 2016-03-01 needs the days from 2016-01-01"},
      {"fewer than 365 days from the start",
       twoYears,
       {2015, 6, 1},
       "the records end on 2015-12-31; the season from 2015-06-01 needs the days from 2016-01-01"},
      {"a day missing",
       gap,
       {2014, 10, 1},
       "the dates are not consecutive: 2015-03-03 follows 2015-03-01; the first date missing is "
       "2015-03-02"},
      {"no records",
       "WEATHER FILE SITE S LATITUDE 1 A B C D E F G H I J K L M N O P Q R S T U\n",
       {2015, 1, 1},
       "the file holds no record; the season from 2015-01-01 needs 365 days"},
      {"header cut short",
       "WEATHER FILE SITE",
       {2015, 1, 1},
       "the header cannot be read (27 words, the site one word)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const WeatherReading season = parseSeasonWeather(c.text, c.start, error);
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(season.opened);
  }
}

TEST(SeasonWeather, ACacheForASeasonServesItsErrorEveryRun) {
  MemoryFileSystem files;
  files.files["wx.txt"] = yearsOfWeather({2015, 1, 1}, {2015, 12, 31});
  // The season runs 2015-02-01 to 2016-01-31: 334 days of 2015 from day 32 on, plus 31 of January.
  // One year of records is therefore short.
  WeatherCache cache(CalendarDate{2015, 2, 1});
  EXPECT_FALSE(cache.load(files, "wx.txt").opened);
  EXPECT_NE(cache.lastLoaded().seasonError, "");
  // The error must come again on a second load, not only the first.
  EXPECT_FALSE(cache.load(files, "wx.txt").opened);
  EXPECT_NE(cache.lastLoaded().seasonError, "") << "the second run hears it too";
  // The file now holds exactly the last needed day, and the load is expected to read the new text.
  files.files["wx.txt"] = yearsOfWeather({2015, 1, 1}, {2016, 1, 31});
  EXPECT_TRUE(cache.load(files, "wx.txt").opened);
  EXPECT_EQ(cache.lastLoaded().seasonError, "");
}

}  // namespace
}  // namespace tarven
