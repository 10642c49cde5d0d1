// The weather file as the passes go over it: what the header gives, what
// each record delivers, and what a pass gets from a file that is missing,
// short or broken.

#include "io/weather.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/phenology.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

// A header of 27 tokens: site at token 4, latitude at token 6.
std::string header(const std::string& site, const std::string& latitude) {
  return "WEATHER FILE SITE " + site + " LATITUDE " + latitude + "\n" +
         "LONGITUDE -73.97 ELEVATION_M 40 YEAR 2007 SOURCE TEST\n"
         "YEAR DAY MONTH DOY RAIN TMAX TMIN SRAD WIND TDEW ET0\n"
         "DAILY OBSERVATIONS\n";
}

// Record number k of a test file: day of year k, and a maximum temperature
// that tells the record apart.
std::string record(int k) {
  std::ostringstream line;
  line << "2007 1 1 " << k << " 0.5 " << 10 + k * 0.25 << " 5.0 15.0 2.0 4.0 3.0\n";
  return line.str();
}

std::string records(int first, int last) {
  std::string text;
  for (int k = first; k <= last; ++k) text += record(k);
  return text;
}

struct Pass {
  std::string site;
  double latitude = 0;
  std::vector<WeatherDay> days;  // days[k-1] is record k
  int openFailures = 0;
};

// One weather pass of the model over the file as a run loads it. `start`
// gives the site and latitude that the pass finds.
Pass readPass(FileSystem& files, const std::string& fileName, Pass start = {}) {
  const WeatherReading weather = loadWeather(files, fileName);
  Season season;
  season.header = {start.site, start.latitude};
  Pass pass;
  weatherPass(weather.weather, season, [&](int recordNumber, const WeatherDay& rec) {
    EXPECT_EQ(recordNumber, static_cast<int>(pass.days.size()) + 1);
    pass.days.push_back(rec);
  });
  pass.site = season.header.site;
  pass.latitude = season.header.latitude;
  pass.openFailures = weather.opened ? 0 : season.weatherPasses;
  return pass;
}

struct WeatherTest : ::testing::Test {
  MemoryFileSystem files;
};

void expectSameDay(const WeatherDay& a, const WeatherDay& b) {
  EXPECT_EQ(a.year, b.year);
  EXPECT_EQ(a.day, b.day);
  EXPECT_EQ(a.month, b.month);
  EXPECT_EQ(a.doy, b.doy);
  EXPECT_EQ(a.rain, b.rain);
  EXPECT_EQ(a.tmax, b.tmax);
  EXPECT_EQ(a.tmin, b.tmin);
  EXPECT_EQ(a.wind, b.wind);
  EXPECT_EQ(a.tmean, b.tmean);
}

TEST_F(WeatherTest, HeaderAndRecordColumns) {
  files.files["wx.txt"] = header("FIELD7", "-12.5") +
                          "2007 15 3 74 1.5 21.5 8.25 15.0 2.75 5.0 3.0\n" + records(2, 365);
  const Pass pass = readPass(files, "wx.txt");
  EXPECT_EQ(pass.site, "FIELD7");
  EXPECT_EQ(pass.latitude, -12.5);
  const WeatherDay& first = pass.days[0];
  EXPECT_EQ(first.year, 2007);
  EXPECT_EQ(first.day, 15) << "the day of month stands before the month";
  EXPECT_EQ(first.month, 3);
  EXPECT_EQ(first.doy, 74);
  EXPECT_EQ(first.rain, 1.5);
  EXPECT_EQ(first.tmax, 21.5);
  EXPECT_EQ(first.tmin, 8.25);
  EXPECT_EQ(first.wind, 2.75);
  EXPECT_EQ(first.tmean, 14.875) << "(tmax + tmin) * 0.5";
  EXPECT_EQ(pass.days[1].doy, 2);
  EXPECT_EQ(pass.days[364].doy, 365);
  EXPECT_EQ(pass.days[364].tmax, 10 + 365 * 0.25);
  EXPECT_EQ(pass.openFailures, 0);
}

TEST_F(WeatherTest, OnlyTheFirst365RecordsAreRead) {
  files.files["wx.txt"] = header("SITE", "40.0") + records(1, 370);
  for (int passNumber = 1; passNumber <= 2; ++passNumber) {
    SCOPED_TRACE("pass " + std::to_string(passNumber));
    const Pass pass = readPass(files, "wx.txt");
    for (int k = 1; k <= seasonRecords; ++k) ASSERT_EQ(pass.days[k - 1].doy, k);
  }
  EXPECT_EQ(loadWeather(files, "wx.txt").recordsRead, 365);
}

// The last record's last token ends the file; every pass still reads it.
TEST_F(WeatherTest, LastRecordWithoutLineEnd) {
  std::string text = header("SITE", "40.0") + records(1, 365);
  ASSERT_EQ(text.back(), '\n');
  text.pop_back();
  files.files["wx.txt"] = text;
  for (int passNumber = 1; passNumber <= 3; ++passNumber) {
    SCOPED_TRACE("pass " + std::to_string(passNumber));
    const Pass pass = readPass(files, "wx.txt");
    EXPECT_EQ(pass.days[364].doy, 365);
    EXPECT_EQ(pass.days[364].tmax, 10 + 365 * 0.25);
  }
}

// A record that cannot be read whole, and every record after it, delivers
// the last record that could be read; the reading never resumes, even where
// the file goes on with good records.
TEST_F(WeatherTest, UnreadableRecordRepeatsThePreviousOneToTheEnd) {
  struct Case {
    const char* what;
    std::string text;
    int lastGood;  // record number of the last complete record
  };
  const Case cases[] = {
      {"file ends in the middle of record 201",
       header("SITE", "40.0") + records(1, 200) + "2007 1 1 201 0.5", 200},
      {"no number for tmax in record 100",
       header("SITE", "40.0") + records(1, 99) + "2007 1 1 100 0.5 NA 5.0 15.0 2.0 4.0 3.0\n" +
           records(101, 365),
       99},
      {"whole number written with a fraction in record 50",
       header("SITE", "40.0") + records(1, 49) + "2007.0 1 1 50 0.5 20 5.0 15.0 2.0 4.0 3.0\n" +
           records(51, 365),
       49},
      {"file ends after record 1", header("SITE", "40.0") + records(1, 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem caseFiles;
    caseFiles.files["wx.txt"] = c.text;
    const Pass pass = readPass(caseFiles, "wx.txt");
    EXPECT_EQ(pass.site, "SITE");
    for (int k = 1; k <= c.lastGood; ++k) ASSERT_EQ(pass.days[k - 1].doy, k);
    const WeatherDay& last = pass.days[c.lastGood - 1];
    EXPECT_EQ(last.tmean, (10 + c.lastGood * 0.25 + 5.0) * 0.5);
    for (int k = c.lastGood + 1; k <= seasonRecords; ++k) {
      SCOPED_TRACE("record " + std::to_string(k));
      expectSameDay(pass.days[k - 1], last);
      if (HasFailure()) break;
    }
    // A second pass gets the same.
    const Pass again = readPass(caseFiles, "wx.txt");
    expectSameDay(again.days[364], last);
    EXPECT_EQ(again.openFailures, 0);
  }
}

// The site and latitude are stored only when all 27 header tokens are read;
// otherwise the pass keeps what it had, and every record is all zeros.
TEST_F(WeatherTest, IncompleteHeaderStoresNothing) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      // "NEW YORK" moves every later header token one place on: token 6 is
      // the word LATITUDE, which is no number.
      {"two-word site", header("NEW YORK", "40.78") + records(1, 365)},
      {"latitude no number", header("NYC", "N40.78") + records(1, 365)},
      {"file ends inside the header", "WEATHER FILE SITE NYC LATITUDE 40.78 LONGITUDE -73.97\n"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem caseFiles;
    caseFiles.files["wx.txt"] = c.text;
    const Pass fresh = readPass(caseFiles, "wx.txt");
    EXPECT_EQ(fresh.site, "");
    EXPECT_EQ(fresh.latitude, 0.0);
    for (int k = 1; k <= seasonRecords; ++k) {
      SCOPED_TRACE("record " + std::to_string(k));
      expectSameDay(fresh.days[k - 1], WeatherDay{});
      if (HasFailure()) break;
    }
    // the weather has no site: a season that held one before gets none
    const Pass after = readPass(caseFiles, "wx.txt", {"EARLIER", 12.5, {}, 0});
    EXPECT_EQ(after.site, "");
    EXPECT_EQ(after.latitude, 0.0);
    EXPECT_EQ(after.openFailures, 0) << "an unreadable file is no failure to open";
  }
}

// With the header read but no first record, the site and latitude are
// stored and every record is all zeros.
TEST_F(WeatherTest, CompleteHeaderWithoutAFirstRecord) {
  const std::string texts[] = {
      header("NYC", "40.78"),
      header("NYC", "40.78") + "2007 1 1 1 0.5 NA 5.0 15.0 2.0 4.0 3.0\n" + records(2, 365),
      header("NYC", "40.78") + "2007 1 1 1 0.5 20.0 5.0 15.0",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(text.find("OBSERVATIONS")));
    MemoryFileSystem caseFiles;
    caseFiles.files["wx.txt"] = text;
    const Pass pass = readPass(caseFiles, "wx.txt");
    EXPECT_EQ(pass.site, "NYC");
    EXPECT_EQ(pass.latitude, 40.78);
    expectSameDay(pass.days[0], WeatherDay{});
    expectSameDay(pass.days[1], WeatherDay{});
    expectSameDay(pass.days[364], WeatherDay{});
  }
}

TEST_F(WeatherTest, AMissingFileDeliversZerosAndCountsAsAFailedOpen) {
  const Pass pass = readPass(files, "missing.txt", {"EARLIER", 12.5, {}, 0});
  EXPECT_EQ(pass.openFailures, 1);
  EXPECT_EQ(pass.site, "");
  EXPECT_EQ(pass.latitude, 0.0);
  expectSameDay(pass.days[0], WeatherDay{});
  expectSameDay(pass.days[364], WeatherDay{});
}

TEST_F(WeatherTest, APassDeliversEveryRecordInOrderWithTheHeader) {
  files.files["wx.txt"] = testing::constantWeather(20.0, 3.0);
  const Pass pass = readPass(files, "wx.txt");
  EXPECT_EQ(pass.openFailures, 0);
  EXPECT_EQ(pass.site, "TESTSITE");
  EXPECT_EQ(pass.latitude, 40.0);
  for (int k = 1; k <= seasonRecords; ++k) {
    SCOPED_TRACE("record " + std::to_string(k));
    ASSERT_EQ(pass.days[k - 1].doy, k);
    ASSERT_EQ(pass.days[k - 1].tmean, 11.5);
  }
  EXPECT_EQ(pass.days[31].month, 2) << "1 February";
  EXPECT_EQ(pass.days[31].day, 1);
}

// A byte-order mark that an editor put before the header is no token.
TEST_F(WeatherTest, ByteOrderMarkIsDropped) {
  files.files["wx.txt"] = "\xEF\xBB\xBF\n" + header("NYC", "40.78") + records(1, 365);
  const Pass pass = readPass(files, "wx.txt");
  EXPECT_EQ(pass.site, "NYC");
  EXPECT_EQ(pass.latitude, 40.78);
  EXPECT_EQ(pass.days[364].doy, 365);
}

}  // namespace
}  // namespace tarven

namespace tarven {
namespace {

const std::string field7Header =
    "WEATHER FILE SITE FIELD7 LATITUDE 40.82 a b c d e f g h i j k l m n o p q r s t u\n";

TEST(ParseWeatherFile, NamesTheRecordAndColumnThatCannotBeRead) {
  const std::string text = field7Header +
                           "2007 1 1 1 0 10 2 0 0 0 0\n"
                           "2007 2 1 2 0 NA 2 0 0 0 0\n";
  WeatherReading file;
  WeatherTokenMap where;
  parseWeatherFile(text, file, &where);
  EXPECT_TRUE(file.headerComplete);
  EXPECT_EQ(file.recordsRead, 1);
  EXPECT_EQ(file.stopRecord, 2);
  EXPECT_EQ(file.stopColumn, 6);
  EXPECT_EQ(file.cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(wordAt(text, file.cursor.stopPos), "NA");
  // the record that cannot be read, and all after it, repeat the last one read
  EXPECT_EQ(file.weather.days[1].doy, 1);
  EXPECT_EQ(file.weather.days[364].doy, 1);
  ASSERT_EQ(where.records.size(), 1u);
  EXPECT_EQ(wordAt(text, where.records[0][5]), "10");
  EXPECT_EQ(wordAt(text, where.header[5]), "40.82");
}

TEST(ParseWeatherFile, EndOfTextAtARecordBoundaryIsColumnOne) {
  WeatherReading file;
  parseWeatherFile(field7Header + "2007 1 1 1 0 10 2 0 0 0 0\n", file);
  EXPECT_EQ(file.stopRecord, 2);
  EXPECT_EQ(file.stopColumn, 1);
  EXPECT_EQ(file.cursor.stop, TokenStop::endOfText);
}

TEST(ParseWeatherFile, TwoWordSiteStopsAtTheLatitude) {
  const std::string text = "WEATHER FILE SITE NEW YORK LATITUDE 40.78 rest\n";
  WeatherReading file;
  parseWeatherFile(text, file);
  EXPECT_FALSE(file.headerComplete);
  EXPECT_EQ(file.stopRecord, 0);
  EXPECT_EQ(file.cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(wordAt(text, file.cursor.stopPos), "LATITUDE");
}

}  // namespace
}  // namespace tarven

namespace tarven {
namespace {

// A series of runs reads its weather file every run and parses it again only
// when its bytes changed.
TEST(WeatherCache, ReparsesAWeatherFileOnlyWhenItsBytesChange) {
  MemoryFileSystem files;
  files.files["wx.txt"] = testing::constantWeather(20.0, 10.0);
  WeatherCache cache;
  const WeatherReading* first = &cache.load(files, "wx.txt");
  EXPECT_EQ(first->weather.days[0].tmax, 20.0);
  EXPECT_EQ(&cache.load(files, "wx.txt"), first) << "same bytes: the parsed copy";
  files.files["wx.txt"] = testing::constantWeather(25.0, 10.0);
  EXPECT_EQ(cache.load(files, "wx.txt").weather.days[0].tmax, 25.0)
      << "changed bytes: parsed afresh";
  files.files.erase("wx.txt");
  EXPECT_FALSE(cache.load(files, "wx.txt").opened) << "a file gone since is not served from memory";
}

TEST(WeatherCache, HoldsABoundedNumberOfFiles) {
  MemoryFileSystem files;
  WeatherCache cache;
  for (std::size_t k = 0; k < 3 * WeatherCache::capacity; ++k) {
    const std::string name = "wx" + std::to_string(k) + ".txt";
    files.files[name] = testing::constantWeather(static_cast<double>(k % 30), 0.0);
    ASSERT_EQ(cache.load(files, name).weather.days[364].tmax, static_cast<double>(k % 30)) << name;
  }
}

// Records of equal mean temperature share a number, records of different
// mean temperature do not, and a pass's response over them is fT to the bit.
TEST(MeanTemperatureClasses, GroupRecordsOfEqualMeanTemperature) {
  const std::string text = testing::seasonWeather(
      {25.0, 15.0}, {{10, {30.0, 10.0}}, {20, {31.0, 9.0}}, {30, {-4.0, -6.0}}});
  WeatherReading weather;
  parseWeatherFile(text, weather);
  EXPECT_EQ(weather.weather.tmeanClass[9], weather.weather.tmeanClass[19]) << "both a mean of 20";
  EXPECT_EQ(weather.weather.tmeanClass[9], weather.weather.tmeanClass[0]);
  EXPECT_NE(weather.weather.tmeanClass[29], weather.weather.tmeanClass[0]);

  PassTemperatureResponse response(temperatureResponse(-10.0, 35.0, 25.0), weather.weather);
  for (int k = 1; k <= seasonRecords; ++k)
    ASSERT_EQ(response(k, weather.weather.days[k - 1]),
              fT(weather.weather.days[k - 1].tmean, -10.0, 35.0, 25.0))
        << k;
  // a record whose mean temperature changed after the numbering still gets its own factor
  WeatherDay changed = weather.weather.days[0];
  changed.tmean = 0.0;
  EXPECT_EQ(response(1, changed), fT(0.0, -10.0, 35.0, 25.0));
}

}  // namespace
}  // namespace tarven
