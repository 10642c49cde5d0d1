// The CSV reader of the tools: RFC 4180 for design tables, backslash escapes
// for the analysis tables, and where each field and each fault stands.

#include "io/csv.h"

#include <gtest/gtest.h>

namespace tarven {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// Keeps only the text of each cell, dropping its line and column.
Texts texts(const CsvReading& reading) {
  Texts rows;
  for (const CsvRecord& record : reading.records) {
    rows.emplace_back();
    for (const CsvCell& cell : record.cells) rows.back().push_back(cell.text);
  }
  return rows;
}

// Standard quoting keeps a blank line as a record with one empty cell, while backslash escapes
// skip blank lines. With escapes, a quote anywhere starts or ends quoting and disappears, and ""
// yields nothing.
TEST(Csv, ReadsBothQuotings) {
  struct Case {
    const char* what;
    CsvQuoting quoting;
    std::string text;
    Texts rows;
  };
  const CsvQuoting standard = CsvQuoting::standard, escapes = CsvQuoting::backslashEscapes;
  const Case cases[] = {
      {"plain, LF", standard, "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CR LF, no line end at the end", standard, "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"byte-order mark",
       standard,
       "\xEF\xBB\xBF"
       "a\n1\n",
       {{"a"}, {"1"}}},
      {"quoted comma, line break, doubled quote",
       standard,
       "\"a,b\",\"c\nd\",\"say \"\"hi\"\"\"\n",
       {{"a,b", "c\nd", "say \"hi\""}}},
      {"empty cells and a short row",
       standard,
       "a,b,c\n1,,\n2\n",
       {{"a", "b", "c"}, {"1", "", ""}, {"2"}}},
      {"blanks around fields, a blank line", standard, " a ,\tb\n\n", {{"a", "b"}, {""}}},
      {"empty text", standard, "", {}},
      {"blank lines skipped, blanks dropped",
       escapes,
       "a , b\r\n  \r\n\"x,y\", z\n",
       {{"a", "b"}, {"x,y", "z"}}},
      {"escapes", escapes, "a\\,b,c\\\"d,e\\\\f,g\\nh\n", {{"a,b", "c\"d", "e\\f", "g\nh"}}},
      {"a quote anywhere, doubled quotes vanish",
       escapes,
       "x\"1,2\"y,\"a\"\"b\"\n",
       {{"x1,2y", "ab"}}},
      {"a comma at the end makes an empty field", escapes, "a,\n", {{"a", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvReading reading = readCsv("t.csv", c.text, c.quoting);
    EXPECT_FALSE(reading.error);
    EXPECT_EQ(texts(reading), c.rows);
  }
}

// Columns count from 1 after the byte-order mark and point at a field's first non-blank byte. For
// example, in the header, run_input fills 1 to 9 and the comma is 10, "stage " runs from 11 to 16,
// the comma is 17 and the blank 18, so date starts at 19.
TEST(Csv, KeepsWhereEachFieldStarts) {
  const std::string text =
      "\xEF\xBB\xBFrun_input,stage , date\r\n\r\n\"a,b.txt\", r1 ,2015-06-01\r\n"
      "plain.txt,\"r7\",2015-09-01";
  for (const CsvQuoting quoting : {CsvQuoting::standard, CsvQuoting::backslashEscapes}) {
    SCOPED_TRACE(quoting == CsvQuoting::standard ? "standard" : "backslash escapes");
    const CsvReading reading = readCsv("t.csv", text, quoting);
    const std::vector<CsvRecord>& records = reading.records;
    // Standard quoting gives the blank second line a record of its own, so the data row has index
    // 2 there and 1 with escapes.
    const std::size_t first = quoting == CsvQuoting::standard ? 2 : 1;  // after the blank line
    ASSERT_EQ(records.size(), first + 2);
    EXPECT_EQ(records[0].cells[2].column, 19);
    EXPECT_EQ(records[first].line, 3);
    EXPECT_EQ(records[first].cells[0].text, "a,b.txt");
    // "a,b.txt" with its quotes fills columns 1 to 9 and the comma 10, so r1 starts after the
    // blank at 12, and the date at 16.
    EXPECT_EQ(records[first].cells[1].column, 12);
    EXPECT_EQ(records[first].cells[2].column, 16);
    EXPECT_EQ(records[first + 1].cells[1].text, "r7");
  }
}

TEST(Csv, SaysWhereTheReadingStops) {
  struct Case {
    const char* what;
    CsvQuoting quoting;
    const char* text;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"a quoted field that never ends", CsvQuoting::standard, "a,b\n1,\"2\n3\n",
       "t.csv:2:3: error: a quoted field that never ends"},
      {"an unknown escape", CsvQuoting::backslashEscapes, "a,b\nx,C:\\data\n",
       "t.csv:2:3: error: cannot read this field: unknown escape sequence"},
      {"a backslash at the end of a line", CsvQuoting::backslashEscapes, "a,b\r\nx, y\\\r\n",
       "t.csv:2:3: error: cannot read this field: cannot end with escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CsvReading reading = readCsv("t.csv", c.text, c.quoting);
    ASSERT_TRUE(reading.error);
    EXPECT_EQ(diagnosticLine(*reading.error), c.diagnostic);
  }
}

}  // namespace
}  // namespace tarven
