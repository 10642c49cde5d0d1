// The tables of the calibration and the sensitivity analysis: CSV as
// analysts and data frames write it, every fault at its file, line and
// column, and run input fields set by name in their own types.

#include "analysis/analysis_tables.h"

#include <gtest/gtest.h>

#include "analysis/input_error.h"
#include "calibrate/fields.h"
#include "io/run_input.h"

namespace tarven {
namespace {

// One faulty table: a label for SCOPED_TRACE, the CSV text handed to the reader, and the full
// message of the expected InputError, in the form file:line:column: error: text.
struct BadTable {
  const char* what;
  const char* text;
  const char* message;  // what() of the InputError
};

// Each table's reading fails with its message.
template <std::size_t N, class Read>
void expectInputErrors(const BadTable (&cases)[N], Read read) {
  // A case that returns reaches ADD_FAILURE. An exception of any other type escapes the loop,
  // fails the test and skips the cases after it.
  for (const BadTable& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      read(c.text);
      ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
      // EXPECT_STREQ compares whole texts, so a message must match to the character, down to the
      // list of columns or stages.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(AnalysisTables, ObservationFaultsNameFileLineAndColumn) {
  // Columns count characters from 1. 'note' follows 'run_input,stage,date,' and starts at 22; 'r9'
  // follows 'r.txt,' at 7; a date is at 10. A row with too few fields points just past its last
  // character (9 for 'r.txt,r1'). Missing columns and an empty file are placed at 1:1. 2015-02-29
  // is refused because 2015 is not a leap year.
  const BadTable cases[] = {
      {"missing column", "run_input,stage\nr.txt,r1\n",
       "obs.csv:1:1: error: missing column 'date' (the columns are run_input, stage, date)"},
      {"unknown column", "run_input,stage,date,note\n",
       "obs.csv:1:22: error: unknown column 'note' (the columns are run_input, stage, date)"},
      {"unknown stage", "run_input,stage,date\nr.txt,r9,2015-06-01\n",
       "obs.csv:2:7: error: unknown stage 'r9' (the stages are planting, radicle, emergence, v0, "
       "unifoliate, r0, r1, r35, r5, r7)"},
      {"date not ISO", "run_input,stage,date\nr.txt,r1,06/01/2015\n",
       "obs.csv:2:10: error: '06/01/2015' is not a date written as YYYY-MM-DD"},
      {"date without leading zeros", "run_input,stage,date\nr.txt,r1,2015-6-1\n",
       "obs.csv:2:10: error: '2015-6-1' is not a date written as YYYY-MM-DD"},
      {"no such day", "run_input,stage,date\nr.txt,r1,2015-02-29\n",
       "obs.csv:2:10: error: '2015-02-29' is not a date written as YYYY-MM-DD"},
      {"too many fields", "run_input,stage,date\nr.txt,r1,2015-06-01,x\n",
       "obs.csv:2:21: error: 4 fields where the header has 3"},
      {"too few fields", "run_input,stage,date\nr.txt,r1\n",
       "obs.csv:2:9: error: 2 fields where the header has 3"},
      {"no run input", "run_input,stage,date\n,r1,2015-06-01\n",
       "obs.csv:2:1: error: no run input file named"},
      {"bad escape", "run_input,stage,date\nC:\\data\\r.txt,r1,2015-06-01\n",
       "obs.csv:2:1: error: cannot read this field: unknown escape sequence"},
      {"empty file", "", "obs.csv:1:1: error: no header line (the file is empty)"},
  };
  // Only the throw matters; the lambda drops what the reader returns.
  expectInputErrors(cases, [](const char* text) { parseObservations("obs.csv", text); });
}

TEST(AnalysisTables, ParameterFaultsNameFileLineAndColumn) {
  // A bound fault points at the bound's column: lower at 10 after 'R1Factor,', upper at 14 after
  // 'R1Factor,0.5,', initial at 16. 3e9 is refused for stemType as too large for that field's
  // type. A duplicate is reported at its second line and names the first. A field holding a word,
  // such as weatherFile, cannot be varied.
  const BadTable cases[] = {
      {"missing column", "name,lower\nR1Factor,1\n",
       "p.csv:1:1: error: missing column 'upper' (the columns are name, lower, upper, initial)"},
      {"unknown field", "name,lower,upper\nR1Factr,0.5,2\n",
       "p.csv:2:1: error: unknown field 'R1Factr' (the fields are named as tarven-check names "
       "them: "
       "maturityGroup, R1Factor, TminR1, ...)"},
      {"a word field", "name,lower,upper\nweatherFile,0,1\n",
       "p.csv:2:1: error: field 'weatherFile' holds a word, not a number"},
      {"lower above upper", "name,lower,upper\nR1Factor,2,0.5\n",
       "p.csv:2:10: error: lower bound 2 is not below the upper bound 0.5"},
      {"lower equal to upper", "name,lower,upper\nR1Factor,1,1\n",
       "p.csv:2:10: error: lower bound 1 is not below the upper bound 1"},
      {"not a number", "name,lower,upper\nR1Factor,0.5,two\n",
       "p.csv:2:14: error: upper 'two' is not a finite number"},
      {"not finite", "name,lower,upper\nR1Factor,-inf,2\n",
       "p.csv:2:10: error: lower '-inf' is not a finite number"},
      {"beyond the field's type", "name,lower,upper\nstemType,1,3e9\n",
       "p.csv:2:12: error: upper 3e9 does not fit field 'stemType'"},
      {"initial outside", "name,lower,upper,initial\nR1Factor,0.5,2,3\n",
       "p.csv:2:16: error: initial value 3 lies outside its bounds"},
      {"listed twice", "name,lower,upper\nR1Factor,0.5,2\nR1Factor,1,2\n",
       "p.csv:3:1: error: field 'R1Factor' is listed twice (first on line 2)"},
      {"no rows", "name,lower,upper\n", "p.csv:1:1: error: no field to vary (no rows)"},
  };
  expectInputErrors(cases, [](const char* text) { parseParameterRanges("p.csv", text); });
}

TEST(AnalysisTables, ReadsRangesAndObservations) {
  // The header is read by name, so upper may come first. An empty initial field leaves initial
  // unset rather than 0.
  const auto ranges = parseParameterRanges(
      "p.csv", "upper,name,lower,initial\n2,R1Factor,0.5,\n4.5,maturityGroup,2.5,3\n");
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].name, "R1Factor");
  EXPECT_EQ(ranges[0].lower, 0.5);
  EXPECT_EQ(ranges[0].upper, 2);
  EXPECT_FALSE(ranges[0].initial.has_value());  // left empty
  EXPECT_EQ(*ranges[1].initial, 3);
  // field is an index into runInputFields, the same table the name lookup uses.
  EXPECT_EQ(runInputFields[ranges[1].field].name, std::string("maturityGroup"));

  // columns in any order, stage names in any case of letters
  const auto observed = parseObservations(
      "o.csv", "date,stage,run_input\n2015-06-21,R1,dir/r.txt\n2016-02-29,r35,r.txt\n");
  ASSERT_EQ(observed.rows.size(), 2u);
  EXPECT_EQ(observed.rows[0].runInput, "dir/r.txt");
  EXPECT_EQ(observed.rows[0].stage, *stageIndex("r1"));
  EXPECT_EQ(observed.rows[1].stage, *stageIndex("r35"));
  // 2016 is a leap year, so 2016-02-29 is read here, while 2015-02-29 was refused above.
  EXPECT_EQ(observed.rows[1].date.month, 2);
  EXPECT_EQ(observed.rows[1].date.day, 29);
  EXPECT_EQ(observed.rows[1].line, 3);
  EXPECT_EQ(observed.rows[1].dateColumn, 1);
}

// setRunInputField converts a double to the field's own type: float for maturityGroup, double for
// R1Factor, and an integer for stemType. The integer case rounds 1.6 to 2 rather than cutting it
// to 1.
TEST(RunInputFields, SetByNameInTheFieldsOwnType) {
  RunInput input;
  setRunInputField(input, *runInputFieldIndex("maturityGroup"), 3.2);
  EXPECT_EQ(input.maturityGroup, 3.2f);  // single precision, as the file is read
  // What reads back is the float widened to double, not the 3.2 that was given.
  EXPECT_EQ(runInputFieldValue(input, *runInputFieldIndex("maturityGroup")), double(3.2f));
  // The float prints as 3.2, not as the longer digits of its widened double.
  EXPECT_EQ(formatFieldValue(*runInputFieldIndex("maturityGroup"), 3.2f), "3.2");
  setRunInputField(input, *runInputFieldIndex("R1Factor"), 0.1 + 0.2);
  // R1Factor keeps double precision, so 0.1 + 0.2 comes back exactly as computed.
  EXPECT_EQ(input.R1Factor, 0.1 + 0.2);
  setRunInputField(input, *runInputFieldIndex("stemType"), 1.6);
  EXPECT_EQ(input.stemType, 2);
  EXPECT_EQ(formatFieldValue(*runInputFieldIndex("stemType"), 2.0), "2");
  EXPECT_EQ(runInputFieldKind(*runInputFieldIndex("cultivarName")), FieldKind::word);
  EXPECT_FALSE(runInputFieldIndex("R1factor").has_value());  // names are case-sensitive
  // every field can be found by its name, and set and read back through it
  for (int i = 0; i < static_cast<int>(std::size(runInputFields)); ++i) {
    SCOPED_TRACE(runInputFields[i].name);
    EXPECT_EQ(runInputFieldIndex(runInputFields[i].name), i);
    if (runInputFieldKind(i) == FieldKind::word) continue;
    RunInput changed;
    setRunInputField(changed, i, 7);
    EXPECT_EQ(runInputFieldValue(changed, i), 7);
  }
}

}  // namespace
}  // namespace tarven
