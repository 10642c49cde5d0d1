// Emergence: planting lookup, radicle appearance from thermal time, hypocotyl
// elongation up to the soil surface, or the lookup of a given emergence date.

#include <cmath>

#include "io/calendar.h"
#include "model/phenology.h"

namespace tarven {

bool dateGiven(const StageDate& date) {
  return date.doy != -99 || (date.month != -99 && date.day != -99);
}

namespace {

// Wraps a 64-bit value into an int the way a 32-bit sum wraps (defined in C++20).
int wrapped(long long value) { return static_cast<int>(value); }

// Looks a given date up in the weather: the last record that matches gives
// the date its day of year, month, day and year. Each match changes the date
// that the records after it are compared with.
void lookUpDate(const Weather& weather, Season& season, StageDate& date) {
  weatherPass(weather, season, [&](int, const WeatherDay& rec) {
    if (recordMatches(rec, date)) stamp(date, rec);
  });
}

}  // namespace

StageDate dayAfter(const WeatherDay& rec) {
  StageDate next{wrapped(rec.doy + 1LL), rec.month, wrapped(rec.day + 1LL), rec.year};
  if (isValidDate(rec.year, rec.month, rec.day) && rec.day == monthLength(rec.month, rec.year)) {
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

void plantingLookup(const Weather& weather, Season& season) {
  lookUpDate(weather, season, season.calendar.planting);
}

void emergenceLookup(const Weather& weather, Season& season) {
  lookUpDate(weather, season, season.calendar.emergence);
}

void radiclePass(const RunInput& in, const Weather& weather, Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  weatherPass(weather, season, [&](int, const WeatherDay& rec) {
    if (!counted(rec, cal.planting.doy, 0)) return;
    const double excess = rec.tmean - in.TbaseGerm;
    acc.radicleTT += excess > 0 ? excess : 0;  // degC day
    if (acc.radicleTT <= in.TTRadicle) cal.radicle = dayAfter(rec);
  });
}

void hypocotylPass(const RunInput& in, const Weather& weather, Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  weatherPass(weather, season, [&](int recordNumber, const WeatherDay& rec) {
    // cold-day rule of hypocotyl growth: a day below 5 degC counts as 6.5 degC
    const double tmean = rec.tmin < 5.0 ? 6.5 : rec.tmean;
    if (!counted(rec, cal.radicle.doy, 0)) return;
    const double excess = tmean - in.TbaseGerm;
    acc.hypocotylTT += excess > 0 ? excess : 0;  // degC day
    // elongation curve, cm: a Weibull-shaped approach to HCLengthMax
    acc.HCLength =
        in.HCLengthMax * (1 - std::exp(-std::pow(in.HCRate * acc.hypocotylTT, in.HCShape)));
    if (acc.HCLength >= in.HCLengthMax) acc.HCLength = in.HCLengthMax;
    season.hcLengthSeries[recordNumber] = acc.HCLength;
    // emerged while the hypocotyl is not longer than the depth plus 0.6 cm
    if (in.plantingDepth + 0.6 >= acc.HCLength) stamp(cal.emergence, rec);
  });
}

void simulateEmergence(const RunInput& in, const Weather& weather, Season& season) {
  const StageDate& planting = season.calendar.planting;
  if (dateGiven(planting)) plantingLookup(weather, season);
  if (dateGiven(planting)) {
    radiclePass(in, weather, season);
    hypocotylPass(in, weather, season);
  }
  // Not the negation of plantingGiven: a planting month and day with the day
  // of year -99 make both the planting passes and the emergence lookup run.
  if (planting.doy == -99 || (planting.month == -99 && planting.day == -99))
    emergenceLookup(weather, season);
}

}  // namespace tarven
