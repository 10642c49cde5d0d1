#include "response/response.h"

#include <array>
#include <cmath>

namespace tarven {

TemperatureResponse temperatureResponse(double Tmin, double Tmax, double Topt) {
  TemperatureResponse r{Tmin, Tmax, Topt};
  r.alpha = std::log(2.0) / std::log((Tmax - Tmin) / (Topt - Tmin));
  r.optimumTerm = std::pow(Topt - Tmin, r.alpha);
  r.optimumTerm2 = std::pow(Topt - Tmin, 2 * r.alpha);
  return r;
}

double fT(double T, const TemperatureResponse& r) {
  if (T <= r.Tmin || T >= r.Tmax) return 0;
  return (2 * std::pow(T - r.Tmin, r.alpha) * r.optimumTerm - std::pow(T - r.Tmin, 2 * r.alpha)) /
         r.optimumTerm2;
}

double fT(double T, double Tmin, double Tmax, double Topt) {
  return fT(T, temperatureResponse(Tmin, Tmax, Topt));
}

PhotoperiodResponse photoperiodResponse(double Popt, double Pcr) {
  PhotoperiodResponse r{Popt, Pcr};
  r.Pb = Popt - 3;
  r.alpha = std::log(2.0) / std::log((Pcr - r.Pb) / (Popt - r.Pb));
  r.c = (Pcr - Popt) / (Popt - r.Pb);
  return r;
}

double fPb(double P, const PhotoperiodResponse& r) {
  // days shorter than the optimum give the full rate, whatever the beta
  // curve would give there: the curve is not worked out for them
  if (P < r.Popt) return 1;
  if (P <= r.Pb || P >= r.Pcr) return 0;
  return std::pow(((P - r.Pb) / (r.Popt - r.Pb)) * std::pow((r.Pcr - P) / (r.Pcr - r.Popt), r.c),
                  r.alpha);
}

double fPb(double P, double Popt, double Pcr) { return fPb(P, photoperiodResponse(Popt, Pcr)); }

double fP(double P, double a, double b, double Pc) {
  if (P > Pc) return 0;
  return 1 - std::exp(-a * b * (P - Pc));
}

double fTspl(double T, double Tb, double To1, double To2, double Tm) {
  double value = 0;  // none of the rules applies: cardinal values out of order
  if (T <= Tb || T >= Tm) value = 0;
  if (To1 <= T && T <= To2) value = 1;
  if (Tb <= T && T <= To1 && To1 != Tb) value = linear(T, Tb, To1, 0, 1);
  if (To2 <= T && T <= Tm && Tm != To2) value = linear(T, Tm, To2, 0, 1);
  return value;
}

double fPlinear(double P, double Popt, double Pcr) {
  double value = 0;
  if (P <= Popt) value = 1;
  if (P >= Pcr) value = 0;
  if (Popt <= P && P <= Pcr && Pcr != Popt) value = linear(P, Pcr, Popt, 0, 1);
  return value;
}

double linear(double x, double x1, double x2, double y0, double s) {
  return y0 + s * (x - x1) / (x2 - x1);
}

double rad(double degrees) { return degrees * (pi / 180); }
double deg(double radians) { return radians * (180 / pi); }

double sunDeclination(double dayOfYear) {
  const double M = 0.9856 * dayOfYear - 3.251;  // mean anomaly
  const double L =
      M + 1.916 * std::sin(rad(M)) + 0.02 * std::sin(rad(2 * M)) + 282.565;  // ecliptic longitude
  return deg(std::asin(0.39779 * std::sin(rad(L))));
}

DeclinationTerms declinationTerms(double dayOfYear) {
  DeclinationTerms day;
  day.declination = sunDeclination(dayOfYear);
  day.secant = 1 / std::cos(rad(day.declination));
  day.tangent = std::tan(rad(day.declination));
  return day;
}

namespace {

constexpr int lastTabulatedDay = 366;

// The declination terms of days 0 to 366, worked out once when the program
// starts: every pass of every run asks for the same days. Read-only.
const std::array<DeclinationTerms, lastTabulatedDay + 1> declinationTable = [] {
  std::array<DeclinationTerms, lastTabulatedDay + 1> days;
  for (int doy = 0; doy <= lastTabulatedDay; ++doy) days[doy] = declinationTerms(doy);
  return days;
}();

}  // namespace

DeclinationTerms declinationTermsOfDay(int dayOfYear) {
  if (dayOfYear < 0 || dayOfYear > lastTabulatedDay) return declinationTerms(dayOfYear);
  return declinationTable[dayOfYear];
}

DayLengthSite dayLengthSite(double latitude, double sunAngle) {
  DayLengthSite site;
  site.latitudeSecant = 1 / std::cos(rad(latitude));
  site.latitudeTangent = std::tan(rad(latitude));
  site.sunAngleCosine = std::cos(rad(sunAngle + 90));
  return site;
}

double dayLength(const DayLengthSite& site, const DeclinationTerms& day) {
  // cosine of the half-day hour angle
  const double x =
      day.secant * site.latitudeSecant * site.sunAngleCosine - day.tangent * site.latitudeTangent;
  if (x < -1) return 24;               // polar day: the sun stays above the altitude all day
  if (x > 1) return 0;                 // polar night
  const double H = deg(std::acos(x));  // half-day hour angle, degrees
  return 2 * H / 15;
}

double dayLength(const DayLengthSite& site, int dayOfYear) {
  return dayLength(site, declinationTermsOfDay(dayOfYear));
}

double dayLength(double latitude, double sunAngle, double dayOfYear) {
  return dayLength(dayLengthSite(latitude, sunAngle), declinationTerms(dayOfYear));
}

}  // namespace tarven
