// Where the reading of a weather file stops, why, and where its tokens stand.

#include "io/weather.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/program_runner.h"

namespace tarven {
namespace {

const std::string header =
    "WEATHER FILE SITE FIELD7 LATITUDE 40.82 a b c d e f g h i j k l m n o p q r s t u\n";

TEST(ParseWeatherFile, NamesTheRecordAndColumnThatCannotBeRead) {
  const std::string text = header +
                           "2007 1 1 1 0 10 2 0 0 0 0\n"
                           "2007 2 1 2 0 NA 2 0 0 0 0\n";
  WeatherFile file;
  WeatherTokenMap where;
  parseWeatherFile(text, file, &where);
  EXPECT_TRUE(file.headerComplete);
  EXPECT_EQ(file.recordsRead, 1);
  EXPECT_EQ(file.stopRecord, 2);
  EXPECT_EQ(file.stopColumn, 6);
  EXPECT_EQ(file.cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(wordAt(text, file.cursor.stopPos), "NA");
  // the record that cannot be read, and all after it, repeat the last one read
  EXPECT_EQ(file.records[1].doy, 1);
  EXPECT_EQ(file.records[364].doy, 1);
  ASSERT_EQ(where.records.size(), 1u);
  EXPECT_EQ(wordAt(text, where.records[0][5]), "10");
  EXPECT_EQ(wordAt(text, where.header[5]), "40.82");
}

TEST(ParseWeatherFile, EndOfTextAtARecordBoundaryIsColumnOne) {
  WeatherFile file;
  parseWeatherFile(header + "2007 1 1 1 0 10 2 0 0 0 0\n", file);
  EXPECT_EQ(file.stopRecord, 2);
  EXPECT_EQ(file.stopColumn, 1);
  EXPECT_EQ(file.cursor.stop, TokenStop::endOfText);
}

TEST(ParseWeatherFile, TwoWordSiteStopsAtTheLatitude) {
  const std::string text = "WEATHER FILE SITE NEW YORK LATITUDE 40.78 rest\n";
  WeatherFile file;
  parseWeatherFile(text, file);
  EXPECT_FALSE(file.headerComplete);
  EXPECT_EQ(file.stopRecord, 0);
  EXPECT_EQ(file.cursor.stop, TokenStop::notANumber);
  EXPECT_EQ(wordAt(text, file.cursor.stopPos), "LATITUDE");
}

TEST(WeatherOpen, CountsItsFailureMessages) {
  MemoryFileSystem files;
  std::ostringstream err;
  WeatherReader reader(files, err);
  std::string site;
  double latitude = 0;
  weatherOpen("missing.txt", reader, site, latitude);
  weatherClose(reader);
  weatherOpen("missing.txt", reader, site, latitude);
  EXPECT_EQ(reader.openFailures, 2);
  EXPECT_EQ(err.str(), "File *** could not open!File *** could not open!");
}

}  // namespace
}  // namespace tarven
