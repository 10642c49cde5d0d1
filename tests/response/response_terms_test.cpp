// The responses and the day length are evaluated from terms worked out once
// (per pass, or per day of year for the whole program). Any other way to the
// same number, such as squaring a power instead of raising to twice the
// exponent, differs in the last bits and so changes printed results. Here each
// is compared bit for bit with its formula written out in full, over the usual
// and the odd arguments.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "response/response.h"

namespace tarven {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The same double to the last bit. Not-a-number counts as one value: its
// sign follows the operand order the compiler picks for a product of two
// of them, in the written-out formula as in the program.
bool sameBits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Hides a value from the compiler, which would otherwise work the formulas
// below out while compiling, with its own arithmetic instead of the
// library's that the program uses.
double atRunTime(double value) {
  volatile double hidden = value;
  return hidden;
}

double fTWrittenOut(double T, double Tmin, double Tmax, double Topt) {
  T = atRunTime(T), Tmin = atRunTime(Tmin), Tmax = atRunTime(Tmax), Topt = atRunTime(Topt);
  const double alpha = std::log(2.0) / std::log((Tmax - Tmin) / (Topt - Tmin));
  if (T <= Tmin || T >= Tmax) return 0;
  return (2 * std::pow(T - Tmin, alpha) * std::pow(Topt - Tmin, alpha) -
          std::pow(T - Tmin, 2 * alpha)) /
         std::pow(Topt - Tmin, 2 * alpha);
}

double fPbWrittenOut(double P, double Popt, double Pcr) {
  P = atRunTime(P), Popt = atRunTime(Popt), Pcr = atRunTime(Pcr);
  const double Pb = Popt - 3;
  const double alpha = std::log(2.0) / std::log((Pcr - Pb) / (Popt - Pb));
  const double c = (Pcr - Popt) / (Popt - Pb);
  double value = 0;
  if (!(P <= Pb || P >= Pcr))
    value = std::pow(((P - Pb) / (Popt - Pb)) * std::pow((Pcr - P) / (Pcr - Popt), c), alpha);
  if (P < Popt) value = 1;
  return value;
}

double dayLengthWrittenOut(double latitude, double sunAngle, double doy) {
  latitude = atRunTime(latitude), sunAngle = atRunTime(sunAngle), doy = atRunTime(doy);
  const double toRad = 3.14159265358979 / 180, toDeg = 180 / 3.14159265358979;
  const double M = 0.9856 * doy - 3.251;
  const double L = M + 1.916 * std::sin(M * toRad) + 0.02 * std::sin(2 * M * toRad) + 282.565;
  const double declination = std::asin(0.39779 * std::sin(L * toRad)) * toDeg;
  const double x = (1 / std::cos(declination * toRad)) * (1 / std::cos(latitude * toRad)) *
                       std::cos((sunAngle + 90) * toRad) -
                   std::tan(declination * toRad) * std::tan(latitude * toRad);
  if (x < -1) return 24;
  if (x > 1) return 0;
  return 2 * (std::acos(x) * toDeg) / 15;
}

TEST(ResponseTerms, TemperatureResponseGivesTheSameDoubles) {
  struct Cardinals {
    double Tmin, Tmax, Topt;
  };
  const Cardinals cardinals[] = {
      {7, 40, 30},        {6, 39, 27}, {8, 40, 28}, {10, 30, 20},  // usual, and the optimum midway
      {0, 0, 0},          {5, 40, 5},  {5, 40, 45}, {30, 10, 20},  // not given, and out of order
      {-2.5, 33.3, 21.7},
  };
  for (const Cardinals& c : cardinals) {
    const TemperatureResponse response = temperatureResponse(c.Tmin, c.Tmax, c.Topt);
    for (double T = -10; T <= 45; T += 0.05) {
      ASSERT_TRUE(sameBits(fT(T, response), fTWrittenOut(T, c.Tmin, c.Tmax, c.Topt)))
          << T << " " << c.Tmin << " " << c.Tmax << " " << c.Topt;
    }
    EXPECT_TRUE(sameBits(fT(nan, response), fTWrittenOut(nan, c.Tmin, c.Tmax, c.Topt)));
    EXPECT_TRUE(sameBits(fT(21.3, c.Tmin, c.Tmax, c.Topt), fT(21.3, response)));
  }
}

TEST(ResponseTerms, PhotoperiodResponseGivesTheSameDoubles) {
  struct Pair {
    double Popt, Pcr;
  };
  const Pair pairs[] = {{11, 25}, {12, 18}, {12.759, 27.275}, {13.7, 21}, {6, 19},
                        {12, 12}, {0, 0},   {18, 12},         {-99, -99}};
  for (const Pair& pair : pairs) {
    const PhotoperiodResponse response = photoperiodResponse(pair.Popt, pair.Pcr);
    for (double P = 0; P <= 24; P += 0.01) {
      ASSERT_TRUE(sameBits(fPb(P, response), fPbWrittenOut(P, pair.Popt, pair.Pcr)))
          << P << " " << pair.Popt << " " << pair.Pcr;
    }
    EXPECT_TRUE(sameBits(fPb(nan, response), fPbWrittenOut(nan, pair.Popt, pair.Pcr)));
    EXPECT_TRUE(sameBits(fPb(14.2, pair.Popt, pair.Pcr), fPb(14.2, response)));
  }
}

TEST(ResponseTerms, DayLengthGivesTheSameDoublesOnEveryDay) {
  const double latitudes[] = {40.78, 47.61, 0, -33.9, 66.5, 67, 75, 90, -90};
  const double sunAngles[] = {0, 6, -0.83, 18, -99};
  for (double latitude : latitudes) {
    for (double sunAngle : sunAngles) {
      const DayLengthSite site = dayLengthSite(latitude, sunAngle);
      // the table's days, the days around it, and days no calendar has
      for (int doy : {-400, -1, 0, 365, 366, 367, 1000, 2147483647}) {
        ASSERT_TRUE(sameBits(dayLength(site, doy), dayLengthWrittenOut(latitude, sunAngle, doy)))
            << latitude << " " << sunAngle << " " << doy;
      }
      for (int doy = 1; doy <= 366; ++doy) {
        ASSERT_TRUE(sameBits(dayLength(site, doy), dayLengthWrittenOut(latitude, sunAngle, doy)))
            << latitude << " " << sunAngle << " " << doy;
      }
      EXPECT_TRUE(sameBits(dayLength(latitude, sunAngle, 200), dayLength(site, 200)));
    }
  }
}

}  // namespace
}  // namespace tarven
