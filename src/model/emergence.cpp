// Emergence: planting lookup, radicle appearance from thermal time, hypocotyl
// elongation up to the soil surface, or the lookup of a given emergence date.

#include <cmath>

#include "model/phenology.h"

namespace tarven {

bool plantingGiven(const RunInput& in) {
  return in.plantingDoy != -99 || (in.plantingMonth != -99 && in.plantingDay != -99);
}

namespace {

bool isLeapYear(long long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthLength(int month, int year) {
  static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) return 29;
  return lengths[month - 1];
}

// Wraps a 64-bit value into an int the way a 32-bit sum wraps (defined in C++20).
int wrapped(long long value) { return static_cast<int>(value); }

}  // namespace

StageDate dayAfter(const WeatherDay& rec) {
  StageDate next{wrapped(rec.doy + 1LL), rec.month, wrapped(rec.day + 1LL), rec.year};
  const bool validDate =
      rec.month >= 1 && rec.month <= 12 && rec.day >= 1 && rec.day <= monthLength(rec.month, rec.year);
  if (validDate && rec.day == monthLength(rec.month, rec.year)) {
    next.day = 1;
    if (rec.month == 12) {
      next.month = 1;
      next.year = wrapped(rec.year + 1LL);
    } else {
      next.month = rec.month + 1;
    }
  }
  return next;
}

void plantingLookup(RunInput& in, WeatherReader& weather, Season& season) {
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    if (rec.doy == in.plantingDoy || (rec.day == in.plantingDay && rec.month == in.plantingMonth)) {
      in.plantingDoy = rec.doy;
      season.calendar.plantingYear = rec.year;
      in.plantingMonth = rec.month;
      in.plantingDay = rec.day;
    }
  }
  weatherClose(weather);
}

void radiclePass(const RunInput& in, WeatherReader& weather, Season& season) {
  Accumulators& acc = season.acc;
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    if (!counted(rec, in.plantingDoy, 0)) continue;
    const double excess = rec.tmean - in.TbaseGerm;
    acc.radicleTT += excess > 0 ? excess : 0;  // degC day
    if (acc.radicleTT <= in.TTRadicle) season.calendar.radicle = dayAfter(rec);
  }
  weatherClose(weather);
}

void hypocotylPass(RunInput& in, WeatherReader& weather, Season& season) {
  Accumulators& acc = season.acc;
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    // cold-day rule of hypocotyl growth: a day below 5 degC counts as 6.5 degC
    const double tmean = rec.tmin < 5.0 ? 6.5 : rec.tmean;
    if (!counted(rec, season.calendar.radicle.doy, 0)) continue;
    const double excess = tmean - in.TbaseGerm;
    acc.hypocotylTT += excess > 0 ? excess : 0;
    acc.HCLength = in.HCLengthMax * (1 - std::exp(-std::pow(in.HCRate * acc.hypocotylTT, in.HCShape)));
    if (acc.HCLength >= in.HCLengthMax) acc.HCLength = in.HCLengthMax;
    season.hcLengthSeries[i] = acc.HCLength;
    // emerged while the hypocotyl is not longer than the depth plus 0.6 cm
    if (in.plantingDepth + 0.6 >= acc.HCLength) {
      in.emergenceDoy = rec.doy;
      season.calendar.emergenceYear = rec.year;
      in.emergenceMonth = rec.month;
      in.emergenceDay = rec.day;
    }
  }
  weatherClose(weather);
}

void emergenceLookup(RunInput& in, WeatherReader& weather, Season& season) {
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    if (rec.doy == in.emergenceDoy ||
        (rec.day == in.emergenceDay && rec.month == in.emergenceMonth)) {
      in.emergenceDoy = rec.doy;
      season.calendar.emergenceYear = rec.year;
      in.emergenceMonth = rec.month;
      in.emergenceDay = rec.day;
    }
  }
  weatherClose(weather);
}

void simulateEmergence(RunInput& in, WeatherReader& weather, Season& season) {
  if (plantingGiven(in)) plantingLookup(in, weather, season);
  if (plantingGiven(in)) {
    radiclePass(in, weather, season);
    hypocotylPass(in, weather, season);
  }
  if (in.plantingDoy == -99 || (in.plantingMonth == -99 && in.plantingDay == -99))
    emergenceLookup(in, weather, season);
}

}  // namespace tarven
