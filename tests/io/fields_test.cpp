/*
 * Checks the table of run input fields: how each field's type gives its FieldKind, how a
 * single-precision value goes to a decimal double and back unchanged, and how setFieldValue and
 * fieldValue move a FieldValue into and out of a RunInput. A value a field cannot hold throws
 * FieldValueError, with a message naming the field, and leaves the RunInput as it was.
 */
#include "io/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarven {
namespace {

TEST(FieldKinds, FollowTheTypesOfTheRunInput) {
  EXPECT_EQ(fieldKind(*findRunInputField("weatherFile")), FieldKind::word);
  EXPECT_EQ(fieldKind(*findRunInputField("plantingDoy")), FieldKind::whole);
  EXPECT_EQ(fieldKind(*findRunInputField("maturityGroup")), FieldKind::single);
  EXPECT_EQ(fieldKind(*findRunInputField("R1Rmax")), FieldKind::real);
  EXPECT_EQ(findRunInputField("maturitygroup"), nullptr);  // names are case-sensitive
}

TEST(SingleRoundTrip, KeepsTheDecimalFormOfTheFile) {
  EXPECT_EQ(singleOfDecimal(4.2), 4.2f);
  // The double keeps the decimal the file shows, so a field read as 4.2 is written back as 4.2.
  EXPECT_EQ(decimalOfSingle(4.2f), 4.2);  // not 4.199999809265137
  // 16777217.0f already rounds to 16777216 as a float, and the largest float must survive the
  // round trip too.
  for (float x : {0.1f, 3.0f, -99.0f, 1e-7f, 16777217.0f, std::numeric_limits<float>::max()})
    EXPECT_EQ(singleOfDecimal(decimalOfSingle(x)), x) << x;
  EXPECT_TRUE(std::isnan(decimalOfSingle(std::numeric_limits<float>::quiet_NaN())));
}

TEST(FieldValues, AreSetAndReadInTheFieldsOwnType) {
  RunInput input;
  setFieldValue(input, *findRunInputField("cultivarName"), std::string("CV"));
  setFieldValue(input, *findRunInputField("plantingDoy"), 135LL);
  setFieldValue(input, *findRunInputField("maturityGroup"), 4.2);
  // A whole number is accepted by a real field and stored as 3.0.
  setFieldValue(input, *findRunInputField("R1Rmax"), 3LL);  // a whole number is a real too
  EXPECT_EQ(input.cultivarName, "CV");
  EXPECT_EQ(input.plantingDoy, 135);
  EXPECT_EQ(input.maturityGroup, 4.2f);
  EXPECT_EQ(input.R1Rmax, 3.0);
  // A single field is read back as the decimal double, not as the float widened.
  EXPECT_EQ(fieldValue(input, *findRunInputField("maturityGroup")), FieldValue(4.2));
  EXPECT_EQ(fieldValue(input, *findRunInputField("plantingDoy")), FieldValue(135LL));
}

TEST(FieldValues, ThatAFieldCannotHoldAreRefusedNamingIt) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* field;
    FieldValue value;
    const char* message;
  } cases[] = {
      {"plantingDoy", 2147483648LL,
       "plantingDoy 2147483648 does not fit a whole number of 32 bits"},
      {"plantingDoy", 1.5, "plantingDoy must be a whole number"},
      {"R1Rmax", std::nan(""), "R1Rmax must be a finite number, not nan"},
      {"R1Rmax", -inf, "R1Rmax must be a finite number, not -inf"},
      {"R35Fraction", 1e39, "R35Fraction 1e+39 is too large for single precision"},
      {"R1Rmax", std::string("fast"), "R1Rmax must be a real number, not a word"},
      {"weatherFile", 3LL, "weatherFile must be a word"},
  };
  for (const auto& c : cases) {
    RunInput input;
    // Both fields start at 1 so that the checks after the throw can see any partial write.
    input.plantingDoy = input.R1Rmax = 1;
    try {
      setFieldValue(input, *findRunInputField(c.field), c.value);
      ADD_FAILURE() << c.field << " took a value it cannot hold";
    } catch (const FieldValueError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(input.plantingDoy, 1);
    EXPECT_EQ(input.R1Rmax, 1);
  }
}

}  // namespace
}  // namespace tarven
