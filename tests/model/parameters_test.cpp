// Completion of the parameters a run input leaves open, by option, maturity
// group and stem type, and the console messages of the S3 option.

#include "model/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "support/program_runner.h"

namespace tarven {
namespace {

// Input values of the maximum rates, distinct so that a kept value shows.
constexpr double inputR1Rmax = 0.011, inputR5Rmax = 0.022, inputR7Rmax = 0.033;

// A run input with every factor and R35Fraction left open (-99).
RunInput openFactors(float G, int stemType, double paramOption) {
  // Starts from a default-constructed run input and sets only the fields that completion reads, so
  // every other field keeps its default.
  RunInput in;
  in.maturityGroup = G;
  in.stemType = stemType;
  in.paramOption = paramOption;
  // -99 marks a value as open; completion fills each open factor according to the option and stem
  // type, or leaves it at -99 when it has no default.
  in.UnifFactor = in.R1Factor = in.R5Factor = in.R7Factor = -99;
  in.R0RmaxFactor = in.PcrR5Factor = in.PcrR7Factor = -99;
  in.R35Fraction = -99;
  // The base values that S3 calibration multiplies by a given factor, for example R0Rmax = 0.25 ×
  // R0RmaxFactor. The Popt factors are set to 1.0, so an uncalibrated Popt equals its base.
  in.R0RmaxBase = 0.25;
  in.PcrBase = 18.0;
  in.PoptBase = 12.0;
  in.PoptR5Factor = 1.0;
  in.PoptR7Factor = 1.0;
  in.R1Rmax = inputR1Rmax;
  in.R5Rmax = inputR5Rmax;
  in.R7Rmax = inputR7Rmax;
  return in;
}

// The input, the completed parameters, and the messages joined as console lines, kept together so
// that one test can check all three.
struct Completion {
  RunInput in;
  ModelParameters p;
  std::string console;
};

// Completion, with the console lines of its messages.
Completion complete(const RunInput& in) {
  ParameterMessages messages;
  const ModelParameters p = completeParameters(in, messages);
  std::string console;
  // Each message gets its own trailing newline, so an empty message list gives an empty console
  // string.
  for (std::string_view message : messages) console += std::string(message) + "\n";
  return {in, p, console};
}

void expectTablePairs(const ModelParameters& p, double poptR0, double pcrR0, double poptR57,
                      double pcrR57) {
  EXPECT_EQ(p.tablePoptR0, poptR0);
  EXPECT_EQ(p.tablePcrR0, pcrR0);
  EXPECT_EQ(p.tablePoptR57, poptR57);
  EXPECT_EQ(p.tablePcrR57, pcrR57);
}

// Every option except S3 leaves all six S3 photoperiod pairs at zero.
void expectNoS3Pairs(const ModelParameters& p) {
  for (double v : {p.PcrR0, p.PoptR0, p.PcrR5, p.PoptR5, p.PcrR7, p.PoptR7}) EXPECT_EQ(v, 0.0);
}

// Option -99 with group 1.0 takes the maximum rates from the group regressions and sets all three
// R factors to 1.0. Its thresholds are the same four values the table option uses for a class
// outside 0 to 8.
TEST(DefaultOption, TakesTheRegressionsOnTheMaturityGroupAndTheDefaultThresholds) {
  const Completion c = complete(openFactors(1.0f, 2, -99));
  EXPECT_EQ(c.p.UnifFactor, 0.47);
  EXPECT_EQ(c.p.R1Factor, 1.0);
  EXPECT_EQ(c.p.R5Factor, 1.0);
  EXPECT_EQ(c.p.R7Factor, 1.0);
  EXPECT_NEAR(c.p.R1Rmax, 0.113029, 5e-7);
  EXPECT_NEAR(c.p.R5Rmax, 0.0663, 5e-7);
  EXPECT_NEAR(c.p.R7Rmax, 0.026648, 5e-7);
  EXPECT_EQ(c.p.R35Fraction, 0.613f);
  EXPECT_EQ(c.p.R0Rmax, 0.25);
  EXPECT_EQ(c.p.V0Fraction, 0.6f);
  EXPECT_EQ(c.p.maturityClass, 1);
  expectTablePairs(c.p, 11.0, 25.0, 12.0, 18.0);
  expectNoS3Pairs(c.p);
  EXPECT_EQ(c.console, "");
}

// A given factor keeps its phase's input maximum rate unchanged; only the phases whose factor is
// open take the regression rate.
TEST(DefaultOption, KeepsAGivenFactorAndItsMaximumRate) {
  RunInput in = openFactors(1.0f, 2, -99);
  in.R5Factor = 0.8;
  const Completion c = complete(in);
  EXPECT_EQ(c.p.R5Factor, 0.8);
  EXPECT_EQ(c.p.R5Rmax, inputR5Rmax);
  EXPECT_NEAR(c.p.R1Rmax, 0.113029, 5e-7);  // the other phases still take their defaults
}

// Stem type 3 still gets the R factors and the regression rates, but it has no unifoliate default,
// so UnifFactor stays at -99.
TEST(DefaultOption, AppliesTheRegressionsToAnyStemTypeButLeavesTheUnifoliateFactorOpen) {
  const Completion c = complete(openFactors(1.0f, 3, -99));
  EXPECT_EQ(c.p.UnifFactor, -99.0);
  EXPECT_EQ(c.p.R1Factor, 1.0);
  EXPECT_EQ(c.p.R5Factor, 1.0);
  EXPECT_EQ(c.p.R7Factor, 1.0);
  EXPECT_NEAR(c.p.R1Rmax, 0.113029, 5e-7);
  EXPECT_NEAR(c.p.R5Rmax, 0.0663, 5e-7);
  EXPECT_NEAR(c.p.R7Rmax, 0.026648, 5e-7);
}

// With every factor open, S3 prints one generalization line for each of R0Rmax, the R5 pair and
// the R7 pair. The table pairs stay at zero and R35Fraction stays open. The R factors take
// stem-type values and the input maximum rates are kept.
TEST(S3Option, GeneralizesEveryPairFromTheMaturityGroup) {
  const Completion c = complete(openFactors(1.0f, 2, -88));
  EXPECT_EQ(c.console,
            "Assingment of V0-R0 parameters for S3 option\n"
            "S3 Generalization: R0Rmax\n"
            "S3 Generalization: PcrR5 & PoptR5\n"
            "S3 Generalization: PcrR7 & PoptR7\n");
  EXPECT_NEAR(c.p.R0Rmax, 0.1855, 1e-9);
  EXPECT_NEAR(c.p.PcrR0, 26.7153, 1e-9);
  EXPECT_NEAR(c.p.PoptR0, 12.3133, 1e-9);
  EXPECT_NEAR(c.p.PcrR5, 18.7915, 1e-9);
  EXPECT_NEAR(c.p.PoptR5, 12.5348, 1e-9);
  EXPECT_NEAR(c.p.PcrR7, 20.44, 1e-9);
  EXPECT_NEAR(c.p.PoptR7, 13.6301, 1e-9);
  expectTablePairs(c.p, 0, 0, 0, 0);
  EXPECT_EQ(c.p.R35Fraction, -99.0f);
  // the stem-type defaults of the other options
  EXPECT_EQ(c.p.R1Factor, 1.5);
  EXPECT_EQ(c.p.R1Rmax, inputR1Rmax);
}

// For a group below 0.3 the reciprocal regressions give exactly their group-0.3 value, which
// EXPECT_EQ checks to the last bit. The quadratic regressions are still evaluated at 0.2.
TEST(S3Option, HoldsTheReciprocalRegressionsAtTheirValueForGroup03BelowIt) {
  const Completion c = complete(openFactors(0.2f, 2, -88));
  EXPECT_EQ(c.p.R0Rmax, 0.5497333333333333);
  EXPECT_EQ(c.p.PcrR7, 30.506700000000002);
  EXPECT_EQ(c.p.PoptR7, 20.561500000000002);
  // the quadratic regressions are not held
  EXPECT_NEAR(c.p.PcrR0, 27.173652, 1e-6);
  EXPECT_NEAR(c.p.PoptR0, 12.679172, 1e-6);
  EXPECT_NEAR(c.p.PcrR5, 19.016892, 1e-6);
  EXPECT_NEAR(c.p.PoptR5, 12.703792, 1e-6);
}

// The float 0.3f widens to a double slightly above 0.3. That takes the formula branch, whose
// results differ from the held values but lie within 1e-6 of them.
TEST(S3Option, UsesTheFormulasForAGroupReadAsSinglePrecision03) {
  // 0.3f lies just above the double 0.3
  const Completion c = complete(openFactors(0.3f, 2, -88));
  EXPECT_NE(c.p.R0Rmax, 0.5497333333333333);
  EXPECT_NEAR(c.p.R0Rmax, 0.5497333333333333, 1e-6);
  EXPECT_NE(c.p.PcrR7, 30.506700000000002);
  EXPECT_NEAR(c.p.PcrR7, 30.506700000000002, 1e-6);
  EXPECT_NE(c.p.PoptR7, 20.561500000000002);
  EXPECT_NEAR(c.p.PoptR7, 20.561500000000002, 1e-6);
}

TEST(S3Option, CalibratesFromTheBaseValuesWhenFactorsAreGiven) {
  RunInput in = openFactors(1.0f, 2, -88);
  in.R0RmaxFactor = 0.8;
  in.PcrR5Factor = 1.1;
  in.PoptR5Factor = 0.9;
  in.PcrR7Factor = 1.2;
  in.PoptR7Factor = 1.05;
  const Completion c = complete(in);
  // A given R0RmaxFactor or R5 factor replaces the matching generalization line with a calibration
  // line. The R7 pair is calibrated without any message.
  EXPECT_EQ(c.console,
            "Assingment of V0-R0 parameters for S3 option\n"
            "S3 Calibration Mode: RoRmax\n"
            "S3 Calibration Mode: PcrR5 & PoptR5\n");
  // Calibrated value = base × factor, for example PcrR5 = 18.0 × 1.1 = 19.8.
  EXPECT_DOUBLE_EQ(c.p.R0Rmax, 0.25 * 0.8);
  EXPECT_DOUBLE_EQ(c.p.PcrR5, 18.0 * 1.1);
  EXPECT_DOUBLE_EQ(c.p.PoptR5, 12.0 * 0.9);
  EXPECT_DOUBLE_EQ(c.p.PcrR7, 18.0 * 1.2);
  EXPECT_DOUBLE_EQ(c.p.PoptR7, 12.0 * 1.05);
  EXPECT_NEAR(c.p.PcrR0, 26.7153, 1e-9);  // no calibration of the V0 to R0 pair
}

// Calibrating only the R7 pair drops just the R7 generalization line. PoptR7 is then 12.0 × its
// input factor of 1.0.
TEST(S3Option, PrintsThreeMessagesWhenOnlyTheR7PairIsCalibrated) {
  RunInput in = openFactors(1.0f, 2, -88);
  in.PcrR7Factor = 1.2;
  const Completion c = complete(in);
  EXPECT_EQ(c.console,
            "Assingment of V0-R0 parameters for S3 option\n"
            "S3 Generalization: R0Rmax\n"
            "S3 Generalization: PcrR5 & PoptR5\n");
  EXPECT_DOUBLE_EQ(c.p.PcrR7, 18.0 * 1.2);
  EXPECT_DOUBLE_EQ(c.p.PoptR7, 12.0 * 1.0);
}

// All fields are zero, so option 0 selects the table and group 0 gives class 0 with its row. The
// zero factors are not open and are kept, and R0Rmax comes out as 0 × 0.
TEST(TableOption, TakesEverythingFromZeroFieldsOfAnEmptyRunInput) {
  RunInput in;  // a run input file that supplied no values
  const Completion c = complete(in);
  EXPECT_EQ(c.p.maturityClass, 0);
  expectTablePairs(c.p, 12.7, 27.5, 13.7, 21.0);
  EXPECT_EQ(c.p.R0Rmax, 0.0);
  EXPECT_EQ(c.p.V0Fraction, 0.6f);
  for (double factor : {c.p.UnifFactor, c.p.R1Factor, c.p.R5Factor, c.p.R7Factor})
    EXPECT_EQ(factor, 0.0);
  EXPECT_EQ(c.p.R35Fraction, 0.0f);
  EXPECT_EQ(c.console, "");
}

// Under the table option with group 1.0, R35Fraction = float(0.156 × 1.0 + 0.0882) = 0.2442. All
// three input maximum rates are kept. R0Rmax is the base times the factor even when the factor is
// open, giving 0.25 × -99 = -24.75.
TEST(TableOption, TakesStemTypeFactorsAndTheRowOfTheMaturityClass) {
  const Completion c = complete(openFactors(1.0f, 2, 0));
  EXPECT_EQ(c.p.UnifFactor, 0.47);
  EXPECT_EQ(c.p.R1Factor, 1.5);
  EXPECT_NEAR(c.p.R5Factor, 1.5097, 1e-12);
  EXPECT_NEAR(c.p.R7Factor, 1.1599, 1e-12);
  EXPECT_EQ(c.p.R35Fraction, static_cast<float>(0.156 * 1.0 + 0.0882));
  EXPECT_NEAR(c.p.R35Fraction, 0.2442, 1e-7);
  EXPECT_EQ(c.p.R1Rmax, inputR1Rmax);
  EXPECT_EQ(c.p.R5Rmax, inputR5Rmax);
  EXPECT_EQ(c.p.R7Rmax, inputR7Rmax);
  EXPECT_EQ(c.p.R0Rmax, 0.25 * -99);  // an open R0RmaxFactor is multiplied in
  expectTablePairs(c.p, 12.4, 26.6, 13.4, 20.0);
  expectNoS3Pairs(c.p);
  EXPECT_EQ(c.console, "");
}

// Stem type 1 has its own factor set and a fixed R35Fraction of 0.4 instead of the group formula.
TEST(TableOption, GivesStemType1ItsOwnFactors) {
  const Completion c = complete(openFactors(1.0f, 1, 2));
  EXPECT_EQ(c.p.UnifFactor, 0.55);
  EXPECT_EQ(c.p.R1Factor, 1.41);
  EXPECT_EQ(c.p.R5Factor, 1.19);
  EXPECT_EQ(c.p.R7Factor, 1.02);
  EXPECT_EQ(c.p.R35Fraction, 0.4f);
}

struct ClassCase {
  float G;
  // Only the -1 case relaxes the class check. For those inputs the test checks just that the class
  // falls outside 0 to 8, not what value it takes.
  int maturityClass;  // -1: any class outside 0 to 8
  double PoptR0, PcrR0, PoptR57, PcrR57;
};

// The class is the group truncated toward zero, so 2.99 gives 2 and -0.5 gives 0. Class 9, and any
// group that is out of range, infinite or NaN, falls back to the pairs 11, 25, 12, 18.
TEST(TableOption, ChoosesTheRowByTheTruncatedMaturityGroup) {
  const ClassCase cases[] = {
      {2.99f, 2, 11.8, 25.8, 12.8, 29.0},
      {-0.5f, 0, 12.7, 27.5, 13.7, 21.0},
      {8.0f, 8, 6.0, 19.0, 7.0, 13.0},
      {9.0f, 9, 11.0, 25.0, 12.0, 18.0},
      {-1.5f, -1, 11.0, 25.0, 12.0, 18.0},
      {3e9f, -1, 11.0, 25.0, 12.0, 18.0},
      {-3e9f, -1, 11.0, 25.0, 12.0, 18.0},
      {std::numeric_limits<float>::infinity(), -1, 11.0, 25.0, 12.0, 18.0},
      {std::numeric_limits<float>::quiet_NaN(), -1, 11.0, 25.0, 12.0, 18.0},
  };
  for (const ClassCase& k : cases) {
    SCOPED_TRACE(k.G);
    const Completion c = complete(openFactors(k.G, 2, 0));
    if (k.maturityClass >= 0) {
      EXPECT_EQ(c.p.maturityClass, k.maturityClass);
    } else {
      EXPECT_TRUE(c.p.maturityClass < 0 || c.p.maturityClass > 8) << c.p.maturityClass;
    }
    expectTablePairs(c.p, k.PoptR0, k.PcrR0, k.PoptR57, k.PcrR57);
  }
}

// An unknown negative selector, or NaN, assigns no thresholds and prints nothing. R0Rmax stays at
// its base of 0.25 with no factor applied, yet the stem-type factors are still filled in and the
// input maximum rates are kept.
TEST(NoOption, AssignsNoThresholdsForAnUnknownNegativeSelector) {
  for (double option : {-98.5, -1.0, -88.5, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(option);
    const Completion c = complete(openFactors(1.0f, 2, option));
    EXPECT_EQ(c.console, "");
    expectTablePairs(c.p, 0, 0, 0, 0);
    expectNoS3Pairs(c.p);
    EXPECT_EQ(c.p.R0Rmax, 0.25);
    EXPECT_EQ(c.p.R35Fraction, -99.0f);
    EXPECT_EQ(c.p.UnifFactor, 0.47);
    EXPECT_EQ(c.p.R1Factor, 1.5);
    EXPECT_NEAR(c.p.R5Factor, 1.5097, 1e-12);
    EXPECT_NEAR(c.p.R7Factor, 1.1599, 1e-12);
    EXPECT_EQ(c.p.R1Rmax, inputR1Rmax);
  }
}

// For stem type 3, under S3, the table and an unknown option alike, every factor and R35Fraction
// stays open.
TEST(NoOption, LeavesFactorsOpenForAStemTypeWithoutDefaults) {
  for (double option : {-88.0, 0.0, -1.0}) {
    SCOPED_TRACE(option);
    const Completion c = complete(openFactors(1.0f, 3, option));
    for (double factor : {c.p.UnifFactor, c.p.R1Factor, c.p.R5Factor, c.p.R7Factor})
      EXPECT_EQ(factor, -99.0);
    EXPECT_EQ(c.p.R35Fraction, -99.0f);
  }
}

// Only option -88 selects the S3 pairs for R0, R5 and R7. Every other value, including 3 and -1,
// selects the table pairs, and R5 and R7 share one table pair.
TEST(PhotoperiodPairs, TheS3OptionSelectsItsOwnPairsEveryOtherOptionTheTablePairs) {
  ModelParameters p;
  p.tablePoptR0 = 1, p.tablePcrR0 = 2, p.tablePoptR57 = 3, p.tablePcrR57 = 4;
  p.PoptR0 = 5, p.PcrR0 = 6, p.PoptR5 = 7, p.PcrR5 = 8, p.PoptR7 = 9, p.PcrR7 = 10;
  RunInput in;
  in.paramOption = -88;
  EXPECT_EQ(photoperiodR0(in, p).Popt, 5);
  EXPECT_EQ(photoperiodR0(in, p).Pcr, 6);
  EXPECT_EQ(photoperiodR5(in, p).Popt, 7);
  EXPECT_EQ(photoperiodR5(in, p).Pcr, 8);
  EXPECT_EQ(photoperiodR7(in, p).Popt, 9);
  EXPECT_EQ(photoperiodR7(in, p).Pcr, 10);
  for (double option : {-99.0, 0.0, 3.0, -1.0}) {
    in.paramOption = option;
    EXPECT_EQ(photoperiodR0(in, p).Popt, 1);
    EXPECT_EQ(photoperiodR0(in, p).Pcr, 2);
    EXPECT_EQ(photoperiodR5(in, p).Popt, 3);
    EXPECT_EQ(photoperiodR7(in, p).Pcr, 4);
  }
}

TEST(S3Messages, ReachTheConsoleBeforeTheSummaryOfTheRun) {
  MemoryFileSystem files;
  // The run list names two run input files, so the S3 run comes first and the default run follows
  // it in the same program run.
  files.files["run.txt"] = "s3.txt default.txt";
  files.files["weather.txt"] = testing::constantWeather(25, 15);
  files.files["s3.txt"] = testing::runInputText({{"paramOption", "-88"}, {"outputSwitch", "0"}});
  files.files["default.txt"] =
      testing::runInputText({{"paramOption", "-99"}, {"outputSwitch", "0"}});
  const testing::ProgramRun run = testing::runOnFiles(files, "1\n0\n");
  const std::string messages =
      "Assingment of V0-R0 parameters for S3 option\n"
      "S3 Generalization: R0Rmax\n"
      "S3 Generalization: PcrR5 & PoptR5\n"
      "S3 Generalization: PcrR7 & PoptR7\n";
  // The four messages must appear as one contiguous block, and before the summary line of the S3
  // run.
  const auto at = run.out.find(messages);
  ASSERT_NE(at, std::string::npos) << run.out;
  const auto firstSummary = run.out.find("Input File     : \ts3.txt");
  ASSERT_NE(firstSummary, std::string::npos);
  EXPECT_LT(at, firstSummary);
  // the default run that follows prints none
  EXPECT_EQ(run.out.find("S3", at + messages.size()), std::string::npos);
}

}  // namespace
}  // namespace tarven
