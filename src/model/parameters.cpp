#include "model/parameters.h"

namespace tarven {

namespace {

enum class Option { defaultOption, s3, table, none };

Option optionOf(double paramOption) {
  if (paramOption == notGiven) return Option::defaultOption;
  if (paramOption == s3Option) return Option::s3;
  if (paramOption >= 0) return Option::table;
  return Option::none;  // any other negative value, or not-a-number
}

// Truncation toward zero; a group too large for an int is a class outside 0 to 8.
int maturityClassOf(double G) {
  if (G > -2147483649.0 && G < 2147483648.0) return static_cast<int>(G);
  return -1;
}

struct TableRow {
  double PoptR0, PcrR0, PoptR57, PcrR57;
};

// Optimum and critical photoperiods (hours) of V0 to R0 and of R1 to R5 and
// R7, by maturity class 0 to 8: later groups are more sensitive to day length.
constexpr TableRow maturityTable[9] = {
    {12.7, 27.5, 13.7, 21.0}, {12.4, 26.6, 13.4, 20.0}, {11.8, 25.8, 12.8, 29.0},
    {11.0, 25.0, 12.0, 18.0}, {10.2, 24.3, 11.2, 17.0}, {9.4, 23.5, 10.4, 16.0},
    {8.5, 22.0, 9.5, 15.0},   {7.0, 20.5, 8.0, 14.0},   {6.0, 19.0, 7.0, 13.0},
};
// The row of a class outside the table, which is also the default option's.
constexpr TableRow otherClassRow = {11.0, 25.0, 12.0, 18.0};

// The S3 option: photoperiod thresholds of every phase and the maximum V0 to
// R0 rate from quadratic and hyperbolic regressions on the maturity group G
// (hours and per day), or, for a phase whose factor is given, from the run
// input's base value times that factor (calibration mode). The regressions
// are held constant below G = 0.3, where their hyperbolas would run away.
void assignS3(const RunInput& in, double G, ModelParameters& p, ParameterMessages& messages) {
  messages.emplace_back("Assingment of V0-R0 parameters for S3 option");
  if (in.R0RmaxFactor == notGiven) {
    messages.emplace_back("S3 Generalization: R0Rmax");
    p.R0Rmax = G <= 0.3 ? 0.5497333333333333 : 0.1561 / G + 0.0294;
  } else {
    messages.emplace_back("S3 Calibration Mode: RoRmax");
    p.R0Rmax = in.R0RmaxBase * in.R0RmaxFactor;
  }
  p.PcrR0 = -0.0662 * (G * G) - 0.4935 * G + 27.275;
  p.PoptR0 = -0.0582 * (G * G) - 0.3875 * G + 12.759;
  if (in.PcrR5Factor == notGiven) {
    messages.emplace_back("S3 Generalization: PcrR5 & PoptR5");
    p.PcrR5 = 19.0551 - 0.1729 * G - 0.0907 * (G * G);
    p.PoptR5 = 12.7345 - 0.142 * G - 0.0577 * (G * G);
  } else {
    messages.emplace_back("S3 Calibration Mode: PcrR5 & PoptR5");
    p.PcrR5 = in.PcrBase * in.PcrR5Factor;
    p.PoptR5 = in.PoptBase * in.PoptR5Factor;
  }
  if (in.PcrR7Factor == notGiven) {
    messages.emplace_back("S3 Generalization: PcrR7 & PoptR7");
    p.PcrR7 = G <= 0.3 ? 30.506700000000002 : 4.3143 / G + 16.1257;
    p.PoptR7 = G <= 0.3 ? 20.561500000000002 : 2.9706 / G + 10.6595;
  } else {
    p.PcrR7 = in.PcrBase * in.PcrR7Factor;
    p.PoptR7 = in.PoptBase * in.PoptR7Factor;
  }
}

}  // namespace

ModelParameters completeParameters(const RunInput& in, ParameterMessages& messages) {
  ModelParameters p;
  p.UnifFactor = in.UnifFactor;
  p.R1Factor = in.R1Factor;
  p.R5Factor = in.R5Factor;
  p.R7Factor = in.R7Factor;
  p.R1Rmax = in.R1Rmax;
  p.R5Rmax = in.R5Rmax;
  p.R7Rmax = in.R7Rmax;
  p.R35Fraction = in.R35Fraction;

  const double G = in.maturityGroup;  // the single-precision value, in double arithmetic
  const Option option = optionOf(in.paramOption);
  const bool stem1 = in.stemType == 1;  // determinate stem
  const bool stem2 = in.stemType == 2;  // semi-determinate stem

  // emergence to unifoliate factor, by stem type under every option
  if (in.UnifFactor == notGiven) {
    if (stem1) p.UnifFactor = 0.55;
    if (stem2) p.UnifFactor = 0.47;
  }
  // V0 is dated at 60 % of the way from emergence to unifoliate
  p.V0Fraction = 0.6f;
  p.maturityClass = maturityClassOf(G);

  // photoperiod thresholds and maximum V0 to R0 rate, by option
  switch (option) {
    case Option::defaultOption:
      p.tablePoptR0 = otherClassRow.PoptR0;
      p.tablePcrR0 = otherClassRow.PcrR0;
      p.tablePoptR57 = otherClassRow.PoptR57;
      p.tablePcrR57 = otherClassRow.PcrR57;
      break;
    case Option::s3:
      assignS3(in, G, p, messages);
      break;
    case Option::table: {
      p.R0Rmax = in.R0RmaxBase * in.R0RmaxFactor;
      const TableRow& row = p.maturityClass >= 0 && p.maturityClass <= 8
                                ? maturityTable[p.maturityClass]
                                : otherClassRow;
      p.tablePoptR0 = row.PoptR0;
      p.tablePcrR0 = row.PcrR0;
      p.tablePoptR57 = row.PoptR57;
      p.tablePcrR57 = row.PcrR57;
      break;
    }
    case Option::none:
      break;
  }
  const bool byDefault = option == Option::defaultOption;

  // R0 to R1: under the default option the maximum rate (per day) is a
  // hyperbolic regression on the maturity group; otherwise a factor by stem type
  if (in.R1Factor == notGiven) {
    if (byDefault) {
      p.R1Factor = 1;
      p.R1Rmax = (0.0965 * G + 0.2551) / (2.1107 * G + 1);
    } else if (stem1) {
      p.R1Factor = 1.41;
    } else if (stem2) {
      p.R1Factor = 1.5;
    }
  }
  // R1 to R5: a linear regression on the maturity group under the default
  // option; for the semi-determinate stem the factor falls with the group
  if (in.R5Factor == notGiven) {
    if (byDefault) {
      p.R5Factor = 1;
      p.R5Rmax = 0.0748 - 0.0085 * G;
    } else if (stem1) {
      p.R5Factor = 1.19;
    } else if (stem2) {
      p.R5Factor = 1.6849 - 0.1752 * G;
    }
  }
  // R1 to R7, as R0 to R1
  if (in.R7Factor == notGiven) {
    if (byDefault) {
      p.R7Factor = 1;
      p.R7Rmax = (0.0228 * G + 0.0563) / (1.9683 * G + 1);
    } else if (stem1) {
      p.R7Factor = 1.02;
    } else if (stem2) {
      p.R7Factor = 1.2638 - 0.1039 * G;
    }
  }
  // R1-R5 progress that marks R3.5 (mid pod elongation)
  if (in.R35Fraction == static_cast<float>(notGiven)) {
    if (byDefault) {
      p.R35Fraction = 0.613f;
    } else if (option == Option::table) {
      if (stem1) p.R35Fraction = 0.4f;
      if (stem2) p.R35Fraction = static_cast<float>(0.156 * G + 0.0882);
    }
  }
  return p;
}

std::vector<ParameterField> parameterFields(const ModelParameters& p) {
  return {{"UnifFactor", p.UnifFactor},
          {"R1Factor", p.R1Factor},
          {"R5Factor", p.R5Factor},
          {"R7Factor", p.R7Factor},
          {"R1Rmax", p.R1Rmax},
          {"R5Rmax", p.R5Rmax},
          {"R7Rmax", p.R7Rmax},
          {"R35Fraction", p.R35Fraction},
          {"maturityClass", static_cast<double>(p.maturityClass)},
          {"V0Fraction", p.V0Fraction},
          {"R0Rmax", p.R0Rmax},
          {"tablePoptR0", p.tablePoptR0},
          {"tablePcrR0", p.tablePcrR0},
          {"tablePoptR57", p.tablePoptR57},
          {"tablePcrR57", p.tablePcrR57},
          {"PcrR0", p.PcrR0},
          {"PoptR0", p.PoptR0},
          {"PcrR5", p.PcrR5},
          {"PoptR5", p.PoptR5},
          {"PcrR7", p.PcrR7},
          {"PoptR7", p.PoptR7}};
}

PhotoperiodPair photoperiodR0(const RunInput& in, const ModelParameters& p) {
  return in.paramOption == s3Option ? PhotoperiodPair{p.PoptR0, p.PcrR0}
                                    : PhotoperiodPair{p.tablePoptR0, p.tablePcrR0};
}

PhotoperiodPair photoperiodR5(const RunInput& in, const ModelParameters& p) {
  return in.paramOption == s3Option ? PhotoperiodPair{p.PoptR5, p.PcrR5}
                                    : PhotoperiodPair{p.tablePoptR57, p.tablePcrR57};
}

PhotoperiodPair photoperiodR7(const RunInput& in, const ModelParameters& p) {
  return in.paramOption == s3Option ? PhotoperiodPair{p.PoptR7, p.PcrR7}
                                    : PhotoperiodPair{p.tablePoptR57, p.tablePcrR57};
}

}  // namespace tarven
