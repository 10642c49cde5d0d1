#pragma once
// Temperature and photoperiod responses and the day length: stateless
// functions of doubles. A response factor is dimensionless, 1 under optimal
// conditions and 0 at the limits.

namespace tarven {

constexpr double pi = 3.14159265358979;

// Beta temperature response; the optimum comes last: (T, Tmin, Tmax, Topt), degC.
double fT(double T, double Tmin, double Tmax, double Topt);

// The beta temperature response of one phase, with the terms that depend
// only on its cardinal temperatures worked out once: a pass evaluates it on
// hundreds of days. fT(T, r) is fT(T, Tmin, Tmax, Topt) to the last bit.
struct TemperatureResponse {
  double Tmin = 0, Tmax = 0, Topt = 0;  // degC
  double alpha = 0;                     // ln 2 / ln((Tmax - Tmin) / (Topt - Tmin))
  double optimumTerm = 0;               // (Topt - Tmin)^alpha
  double optimumTerm2 = 0;              // (Topt - Tmin)^(2 alpha)
};
TemperatureResponse temperatureResponse(double Tmin, double Tmax, double Topt);
double fT(double T, const TemperatureResponse& r);
// Beta photoperiod response of a short-day plant; P, Popt, Pcr in hours.
double fPb(double P, double Popt, double Pcr);

// The beta photoperiod response of one phase, with the terms that depend
// only on its optimum and critical photoperiods worked out once.
// fPb(P, r) is fPb(P, Popt, Pcr) to the last bit.
struct PhotoperiodResponse {
  double Popt = 0, Pcr = 0;  // hours
  double Pb = 0;             // base photoperiod, Popt - 3 hours
  double alpha = 0;          // ln 2 / ln((Pcr - Pb) / (Popt - Pb))
  double c = 0;              // (Pcr - Popt) / (Popt - Pb)
};
PhotoperiodResponse photoperiodResponse(double Popt, double Pcr);
double fPb(double P, const PhotoperiodResponse& r);
// Further response shapes of the library: no pass of the phenology model
// calls them, but they are part of the library's interface, for phases a
// modeller defines with other shapes, and stay built and tested with it.

// Exponential photoperiod response.
double fP(double P, double a, double b, double Pc);
// Trapezoidal temperature response over Tb <= To1 <= To2 <= Tm.
double fTspl(double T, double Tb, double To1, double To2, double Tm);
// Linear photoperiod response: 1 up to Popt, 0 from Pcr on.
double fPlinear(double P, double Popt, double Pcr);
// y0 + s * (x - x1) / (x2 - x1).
double linear(double x, double x1, double x2, double y0, double s);

// Degrees to radians and back, with the quotient of the constants formed first.
double rad(double degrees);
double deg(double radians);

// Declination of the sun on a day of year, degrees.
double sunDeclination(double dayOfYear);
// Day length in hours at a latitude (degrees, north positive) for a sun angle
// (degrees below the horizon at which the day begins and ends). Polar day
// gives 24 hours, polar night 0.
double dayLength(double latitude, double sunAngle, double dayOfYear);

// The terms of the day-length equation that depend only on the day of year.
struct DeclinationTerms {
  double declination = 0;  // degrees
  double secant = 0;       // 1 / cos(declination)
  double tangent = 0;      // tan(declination)
};
DeclinationTerms declinationTerms(double dayOfYear);
// The same for a whole day of year; days 0 to 366 come from a table that is
// worked out once, as every run's passes ask for the same days.
DeclinationTerms declinationTermsOfDay(int dayOfYear);

// The terms of the day-length equation that depend only on the site's
// latitude and the phase's sun angle, worked out once per pass.
struct DayLengthSite {
  double latitudeSecant = 0;   // 1 / cos(latitude)
  double latitudeTangent = 0;  // tan(latitude)
  double sunAngleCosine = 0;   // cos(sunAngle + 90 degrees)
};
DayLengthSite dayLengthSite(double latitude, double sunAngle);
// Day length in hours from the two sets of terms; dayLength(site, doy) is
// dayLength(latitude, sunAngle, doy) to the last bit.
double dayLength(const DayLengthSite& site, const DeclinationTerms& day);
double dayLength(const DayLengthSite& site, int dayOfYear);

}  // namespace tarven
