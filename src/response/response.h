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
double dayLengh(double latitude, double sunAngle, double dayOfYear);

}  // namespace tarven
