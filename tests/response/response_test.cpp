// The temperature and photoperiod responses and the day length.

#include "response/response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarven {
namespace {

// Not-a-number input, used to show that fT passes it through while fTspl turns it into 0.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One input and the response expected at it, shared by the table-driven tests below.
struct Case {
  double x;
  double expected;
};

TEST(TemperatureResponse, FollowsTheBetaCurveBetweenTheCardinalTemperatures) {
  // Tmin 5, Tmax 40, Topt 30: skewed towards Tmax
  EXPECT_EQ(fT(30, 5, 40, 30), 1.0);
  // The tolerance of 5e-6 is half a unit in the fifth printed decimal, so each value is pinned to
  // the digits shown.
  EXPECT_NEAR(fT(20, 5, 40, 30), 0.57636, 5e-6);
  EXPECT_NEAR(fT(35, 5, 40, 30), 0.79220, 5e-6);
  // Just inside Tmin and Tmax the curve is still positive; the zero starts only at the limits, as
  // the next test shows.
  EXPECT_GT(fT(5.001, 5, 40, 30), 0);
  EXPECT_GT(fT(39.999, 5, 40, 30), 0);
}

TEST(TemperatureResponse, IsExactlyZeroAtAndBeyondTheLimits) {
  // Both limits, 5 and 40, are in the zero set, so the response is 0 at Tmin and Tmax themselves
  // and not only beyond them.
  for (double T : {5.0, 4.0, -30.0, 40.0, 41.0, 100.0}) EXPECT_EQ(fT(T, 5, 40, 30), 0.0) << T;
}

TEST(TemperatureResponse, IsZeroEverywhereWhenTheCardinalTemperaturesAreNotGiven) {
  // a run input that leaves them out has every cardinal temperature at 0
  for (double T : {-10.0, 0.0, 0.5, 20.0}) EXPECT_EQ(fT(T, 0, 0, 0), 0.0) << T;
}

TEST(TemperatureResponse, IsNotANumberForANotANumberTemperature) {
  // Unlike fTspl, which gives 0 for this input, fT gives not-a-number.
  EXPECT_TRUE(std::isnan(fT(nan, 5, 40, 30)));
}

TEST(PhotoperiodResponse, FollowsTheBetaCurveFromTheOptimumToTheCriticalPhotoperiod) {
  // The second argument is the optimum and the third the critical photoperiod, as the cases at 12
  // and 18 below show.
  EXPECT_NEAR(fPb(13, 11, 25), 0.92004, 5e-6);
  EXPECT_NEAR(fPb(15, 12, 18), 0.64576, 5e-6);
  EXPECT_EQ(fPb(12, 12, 18), 1.0);
  // At the critical photoperiod itself the response is exactly 0, and it stays 0 beyond it.
  EXPECT_EQ(fPb(18, 12, 18), 0.0);
  EXPECT_EQ(fPb(20, 12, 18), 0.0);
}

TEST(PhotoperiodResponse, IsFullBelowTheOptimumEvenUnderTheBasePhotoperiod) {
  // the base photoperiod is 3 hours under the optimum: 9 hours here
  for (double P : {11.99, 9.0, 5.0, 0.0}) EXPECT_EQ(fPb(P, 12, 18), 1.0) << P;
}

TEST(PhotoperiodResponse, IsAStepWhenTheOptimumEqualsTheCriticalPhotoperiod) {
  // With Popt = Pcr = 12, the drop from 1 to 0 happens at 12 itself: 11.999 still gets 1, and 12
  // already gets 0.
  const Case cases[] = {{11.0, 1.0}, {11.999, 1.0}, {12.0, 0.0}, {14.0, 0.0}};
  for (const Case& c : cases) EXPECT_EQ(fPb(c.x, 12, 12), c.expected) << c.x;
  // the thresholds a paramOption that names no option leaves
  for (double P : {0.5, 12.0, 24.0}) EXPECT_EQ(fPb(P, 0, 0), 0.0) << P;
}

TEST(ExponentialPhotoperiodResponse, RisesBelowTheCriticalPhotoperiodAndIsZeroAbove) {
  EXPECT_EQ(fP(14.5, 0.5, 2, 14), 0.0);
  EXPECT_EQ(fP(14, 0.5, 2, 14), 0.0);
  // The expected value is 1 − e², which is negative, so below Pcr this response is not clamped to
  // 0.
  EXPECT_NEAR(fP(12, 0.5, 2, 14), -6.38905609893065, 1e-12);
}

TEST(TrapezoidTemperatureResponse, RisesHoldsAndFalls) {
  // Tb 10, To1 20, To2 30, Tm 40
  const Case cases[] = {{5, 0},  {10, 0},      {15, 0.5}, {20, 1}, {25, 1},
                        {30, 1}, {32.5, 0.75}, {40, 0},   {45, 0}};
  // Between the cardinal temperatures the value is interpolated: 15 lies half way from 10 to 20
  // and gives 0.5, and 32.5 lies a quarter of the way from 30 to 40 and gives 1 − 0.25 = 0.75.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(fTspl(c.x, 10, 20, 30, 40), c.expected) << c.x;
}

TEST(TrapezoidTemperatureResponse, ASegmentOfZeroWidthTakesTheValueOfTheOtherRules) {
  // rise from Tb = To1 = 10: the plateau holds at 10
  EXPECT_EQ(fTspl(10, 10, 10, 30, 40), 1.0);
  // Below Tb the response is 0 even when the rise has zero width.
  EXPECT_EQ(fTspl(9, 10, 10, 30, 40), 0.0);
  // fall from To2 = Tm = 40: the plateau holds at 40
  EXPECT_EQ(fTspl(40, 10, 20, 40, 40), 1.0);
  EXPECT_EQ(fTspl(41, 10, 20, 40, 40), 0.0);
  // every cardinal temperature equal
  EXPECT_EQ(fTspl(20, 20, 20, 20, 20), 1.0);
  EXPECT_EQ(fTspl(19, 20, 20, 20, 20), 0.0);
}

TEST(TrapezoidTemperatureResponse, IsZeroWhenNoRuleApplies) {
  // A not-a-number temperature or not-a-number cardinal temperatures meet none of the rules and
  // give 0, not not-a-number.
  EXPECT_EQ(fTspl(nan, 10, 20, 30, 40), 0.0);
  EXPECT_EQ(fTspl(25, nan, nan, nan, nan), 0.0);
}

TEST(LinearPhotoperiodResponse, FallsFromTheOptimumToTheCriticalPhotoperiod) {
  const Case cases[] = {{10, 1}, {12, 1}, {13.5, 0.75}, {18, 0}, {20, 0}};
  // 13.5 lies a quarter of the way from 12 to 18, so the response is 1 − 0.25 = 0.75.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(fPlinear(c.x, 12, 18), c.expected) << c.x;
}

TEST(LinearPhotoperiodResponse, IsAStepWhenTheOptimumEqualsTheCriticalPhotoperiod) {
  // at P = Popt = Pcr the fall has zero width: the rule "0 from Pcr on" holds
  EXPECT_EQ(fPlinear(12, 12, 12), 0.0);
  EXPECT_EQ(fPlinear(11, 12, 12), 1.0);
  EXPECT_EQ(fPlinear(13, 12, 12), 0.0);
}

TEST(LinearInterpolation, ScalesTheFractionOfTheWayAndAddsTheOffset) {
  EXPECT_DOUBLE_EQ(linear(15, 10, 20, 0, 1), 0.5);
  // At the midpoint the fraction is 0.5 whichever bound comes first.
  EXPECT_DOUBLE_EQ(linear(15, 20, 10, 0, 1), 0.5);
  // Half way from 0 to 4, scaled by 2 and offset by 1, gives 0.5 × 2 + 1 = 2; interpolating
  // between 1 and 2 would give 1.5 instead.
  EXPECT_DOUBLE_EQ(linear(2, 0, 4, 1, 2), 2.0);
}

TEST(Angles, ConvertWithTheFifteenDigitPi) {
  // Exact equality ties pi to this 15-digit literal, and rad and deg must use the same constant to
  // match bit for bit.
  EXPECT_EQ(pi, 3.14159265358979);
  EXPECT_EQ(rad(1), 3.14159265358979 / 180);
  EXPECT_EQ(rad(90), 90 * (3.14159265358979 / 180));
  EXPECT_EQ(deg(1), 180 / 3.14159265358979);
  // The round trip is checked only to within a few ulps, because the two roundings need not cancel
  // exactly.
  EXPECT_DOUBLE_EQ(deg(rad(37.5)), 37.5);
}

TEST(SunDeclination, ReachesItsSolsticeValues) {
  EXPECT_NEAR(sunDeclination(172), 23.4381, 5e-5);
  EXPECT_NEAR(sunDeclination(355), -23.4342, 5e-5);
}

struct DayLengthCase {
  double latitude, sunAngle, doy, hours;
};

TEST(DayLength, FollowsTheSunriseEquation) {
  // At ±40° the day lengths of days 172 and 355 nearly mirror each other, and a sun angle of 6
  // lengthens the day at 40° by about 1.27 hours.
  const DayLengthCase cases[] = {
      {40, 0, 172, 14.8443}, {40, 0, 355, 9.1563},    {-40, 0, 172, 9.1557},
      {40, 6, 172, 16.1107}, {66.5, 0, 172, 23.4130},
  };
  for (const DayLengthCase& c : cases)
    EXPECT_NEAR(dayLength(c.latitude, c.sunAngle, c.doy), c.hours, 5e-5)
        << c.latitude << " " << c.sunAngle << " " << c.doy;
}

TEST(DayLength, IsTwelveHoursEveryDayOnTheEquator) {
  for (int doy = 1; doy <= 365; ++doy) EXPECT_NEAR(dayLength(0, 0, doy), 12.0, 1e-9) << doy;
}

TEST(DayLength, IsTheWholeDayInPolarDayAndNoneInPolarNight) {
  const DayLengthCase cases[] = {
      {67, 0, 172, 24}, {80, 0, 172, 24}, {-67, 0, 355, 24}, {90, 0, 172, 24},
      {67, 0, 355, 0},  {80, 0, 355, 0},  {-67, 0, 172, 0},  {-90, 0, 172, 0},
  };
  // The exact 24 and 0 show that polar day and polar night give the limit values themselves.
  for (const DayLengthCase& c : cases)
    EXPECT_EQ(dayLength(c.latitude, c.sunAngle, c.doy), c.hours)
        << c.latitude << " " << c.sunAngle << " " << c.doy;
}

TEST(DayLength, GivesAFactorForTheWholeSeasonAtHighLatitudes) {
  // the photoperiod response of a polar day is a number, not not-a-number
  for (int doy = 1; doy <= 365; ++doy) {
    // At 75° the year holds both polar day and polar night, so every day is checked to stay within
    // 0 to 24 hours and to give fPb a number.
    const double hours = dayLength(75, 0, doy);
    EXPECT_GE(hours, 0) << doy;
    EXPECT_LE(hours, 24) << doy;
    EXPECT_FALSE(std::isnan(fPb(hours, 12, 18))) << doy;
  }
}

}  // namespace
}  // namespace tarven
