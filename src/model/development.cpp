// Vegetative and inductive development: emergence to unifoliate (driven by
// temperature, dating V0 and unifoliate), V0 to R0 (driven by photoperiod)
// and R0 to R1 (driven by temperature).

#include "model/phenology.h"
#include "response/response.h"

namespace tarven {

void unifoliatePass(const RunInput& in, const ModelParameters& p, WeatherReader& weather,
                    Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  const TemperatureResponse unifResponse =
      temperatureResponse(in.TminUnif, in.TmaxUnif, in.ToptUnif);
  const TemperatureResponse nodeResponse =
      temperatureResponse(in.TminNode, in.TmaxNode, in.ToptNode);
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    // node appearance factor, kept for every record for the V-stage simulation
    season.fTNodeSeries[i] = fT(rec.tmean, nodeResponse);
    // the day's rate changes nothing on a record the pass does not count
    if (!counted(rec, in.emergenceDoy, 1)) continue;
    const double fTUnif = fT(rec.tmean, unifResponse);
    const double unifRate = in.UnifRmax * in.UnifFactor * fTUnif;
    acc.unifProgress += unifRate;
    if (acc.unifProgress <= p.V0Fraction) stamp(cal.v0, rec);
    if (acc.unifProgress <= 1) stamp(cal.unifoliate, rec);
  }
  weatherClose(weather);
}

void r0Pass(const RunInput& in, const ModelParameters& p, WeatherReader& weather, Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  const PhotoperiodPair pair = photoperiodR0(in, p);
  const PhotoperiodResponse R0Photoperiod = photoperiodResponse(pair.Popt, pair.Pcr);
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  const DayLengthSite siteR0 = dayLengthSite(season.header.latitude, in.sunAngleR0);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    if (!counted(rec, cal.v0.doy, 0)) continue;  // the V0 day itself counts
    const double dayLengthR0 = dayLengh(siteR0, rec.doy);
    acc.fPbR0 = fPb(dayLengthR0, R0Photoperiod);
    const double R0Rate = p.R0Rmax * acc.fPbR0;
    acc.R0Progress += R0Rate;
    if (acc.R0Progress >= 1) acc.R0Progress = 1;
    if (acc.R0Progress < 1) stamp(cal.r0, rec);
  }
  weatherClose(weather);
}

void r1Pass(const RunInput& in, WeatherReader& weather, Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  const TemperatureResponse R1Response = temperatureResponse(in.TminR1, in.TmaxR1, in.ToptR1);
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    if (!counted(rec, cal.r0.doy, 1)) continue;
    const double fTR1 = fT(rec.tmean, R1Response);
    const double R1Rate = in.R1Factor * in.R1Rmax * fTR1;
    acc.R1Progress += R1Rate;
    if (acc.R1Progress >= 1) acc.R1Progress = 1;
    if (acc.R1Progress < 1) stamp(cal.r1, rec);
  }
  weatherClose(weather);
}

void simulateVegetativeDevelopment(const RunInput& in, const ModelParameters& p,
                                   WeatherReader& weather, Season& season) {
  unifoliatePass(in, p, weather, season);
  r0Pass(in, p, weather, season);
  r1Pass(in, weather, season);
}

}  // namespace tarven
