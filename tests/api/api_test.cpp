/*
 * Checks the api layer. A run input goes to a record of named fields and back. Weather records go
 * to columns and back, and a run on them gives the same stages and daily values as the file.
 * Several runs go into one wide table of stage columns, and a missing results database raises an
 * InputFault. exampleText reads files from the examples folder; named finds a table column by name
 * and throws std::out_of_range when none matches.
 */
#include "api/api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "io/file_system.h"
#include "support/program_runner.h"

namespace tarven::api {
namespace {

std::string exampleText(const std::string& name) {
  return testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
}

const Column& named(const Table& table, const std::string& name) {
  for (const Column& c : table)
    if (c.name == name) return c;
  throw std::out_of_range(name);
}

TEST(ApiRunInputs, RecordsRoundTripAndRefuseWhatAFieldCannotHold) {
  const ParsedRunInput parsed = parseRunInput(exampleText("ny_planting.txt"), "ny_planting.txt");
  ASSERT_TRUE(parsed.errors.empty());
  const Record record = runInputRecord(parsed.input);
  // The record holds one pair of name and value per entry of runInputFields, with weatherFile
  // first.
  ASSERT_EQ(record.size(), std::size(runInputFields));
  EXPECT_EQ(record[0], (std::pair<std::string, FieldValue>{"weatherFile", "NEWYORK_2015.txt"}));
  RunInput copy;
  setRunInputFields(copy, record);
  EXPECT_EQ(formatRunInput(copy), formatRunInput(parsed.input));
  // an unknown name or a wrong value leaves every field as it was
  EXPECT_THROW(setRunInputFields(copy, {{"stemType", 1LL}, {"colour", 3LL}}), FieldValueError);
  EXPECT_THROW(setRunInputFields(copy, {{"stemType", 1LL}, {"R1Rmax", std::string("x")}}),
               FieldValueError);
  // stemType comes first in both refused records, yet it keeps its parsed value: the whole record
  // is checked before any field is written.
  EXPECT_EQ(copy.stemType, parsed.input.stemType);
}

TEST(ApiRunInputs, ACutFileGivesTheCheckersErrorAtItsPlace) {
  const ParsedRunInput parsed = parseRunInput("WeatherData file: NY.txt\nPlanting: x", "cut.txt");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].rfind("cut.txt:2:", 0), 0u) << parsed.errors[0];
}

TEST(ApiWeather, FromColumnsRunsAsTheFileItsRecordsCameFrom) {
  const SharedWeather file = parseWeather(exampleText("NEWYORK_2015.txt"), "NEWYORK_2015.txt");
  EXPECT_TRUE(file->errors.empty());
  const Table records = weatherRecords(*file);
  ASSERT_EQ(records.size(), 12u);
  WeatherColumns columns;
  columns.site = file->file.weather.header.site;
  columns.latitude = file->file.weather.header.latitude;
  for (const Column& c : records) {
    // Count columns are copied element by element into the map's value type, and real columns are
    // taken as they are; columns of any other type are left out.
    if (c.type == ColumnType::count)
      columns.columns[c.name].assign(c.wholes.begin(), c.wholes.end());
    else if (c.type == ColumnType::real)
      columns.columns[c.name] = c.reals;
  }
  const SharedWeather made = weatherFromColumns(columns);
  const RunInput input = parseRunInput(exampleText("ny_planting.txt"), "ny").input;
  const api::Run a = run(input, file), b = run(input, made);
  EXPECT_EQ(named(stagesTable(a), "doy").wholes, named(stagesTable(b), "doy").wholes);
  EXPECT_EQ(named(dailyTable(a), "v_stage").reals, named(dailyTable(b), "v_stage").reals);
  // The made weather gives back the same radiation column it was built from.
  EXPECT_EQ(named(weatherRecords(*made), "srad_mj").reals, named(records, "srad_mj").reals);
  // Once tmax_c is one record shorter than the other columns, the columns no longer describe one
  // set of records.
  columns.columns["tmax_c"].pop_back();
  EXPECT_THROW(weatherFromColumns(columns), UsageFault);
}

TEST(ApiRuns, ManyRunsGiveTheStagesOfEachRun) {
  const SharedWeather weather = parseWeather(exampleText("NEWYORK_2015.txt"), "NEWYORK_2015.txt");
  RunInput early = parseRunInput(exampleText("ny_planting.txt"), "ny").input;
  RunInput late = early;
  late.maturityGroup = 5;
  // The names become the input_file column, and each stage gets a _doy and a _date column with one
  // row per run.
  const Table many = runManyTable({early, late}, {weather, weather}, {"early", "late"}, 2);
  EXPECT_EQ(named(many, "input_file").texts, (std::vector<std::string>{"early", "late"}));
  for (std::size_t i = 0; i < 2; ++i) {
    const Table stages = stagesTable(run(i == 0 ? early : late, weather));
    const Column& doy = named(stages, "doy");
    const Column& dates = named(stages, "date");
    for (std::size_t s = 0; s < stageFields.size(); ++s) {
      const std::string stage = stageFields[s].name;
      EXPECT_EQ(named(many, stage + "_doy").wholes[i], doy.wholes[s]) << stage;
      EXPECT_EQ(named(many, stage + "_date").wholes[i], dates.wholes[s]) << stage;
      // The missing flags, which mark stage dates that are not known, must agree as well.
      EXPECT_EQ(named(many, stage + "_date").missing[i], dates.missing[s]) << stage;
    }
  }
  // 2015-05-15, the planting date, as days since 1970-01-01
  EXPECT_EQ(named(stagesTable(run(early, weather)), "date").wholes[0], 16570);
}

TEST(ApiResults, AMissingDatabaseIsAFaultNamingIt) {
  const std::string path = ::testing::TempDir() + "no-such-results.sqlite";
  try {
    readResults(path);
    ADD_FAILURE() << "a missing database was read";
  } catch (const InputFault& e) {
    EXPECT_EQ(std::string(e.what()).rfind(path + ": error: cannot open", 0), 0u) << e.what();
  }
  // Reading must not create the database: afterwards the path still cannot be opened.
  std::ifstream made(path);
  EXPECT_FALSE(made.good());
}

}  // namespace
}  // namespace tarven::api
