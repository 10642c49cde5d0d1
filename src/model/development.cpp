// Vegetative and inductive development: emergence to unifoliate (driven by
// temperature, dating V0 and unifoliate), V0 to R0 (driven by photoperiod)
// and R0 to R1 (driven by temperature).

#include "model/phenology.h"
#include "response/response.h"

namespace tarven {

void unifoliatePass(const RunInput& in, const ModelParameters& p, const Weather& weather,
                    Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  PassTemperatureResponse fTUnifOf(temperatureResponse(in.TminUnif, in.TmaxUnif, in.ToptUnif),
                                   weather);
  PassTemperatureResponse fTNodeOf(temperatureResponse(in.TminNode, in.TmaxNode, in.ToptNode),
                                   weather);
  // the cardinal temperatures of both are often the same
  const bool unifAsNode = sameCardinals(fTUnifOf.response(), fTNodeOf.response());
  weatherPass(weather, season, [&](int recordNumber, const WeatherDay& rec) {
    // node appearance factor, kept for every record for the V-stage simulation
    const double fTNode = fTNodeOf(recordNumber, rec);
    season.fTNodeSeries[recordNumber] = fTNode;
    // the day's rate changes nothing on a record the pass does not count
    if (!counted(rec, cal.emergence.doy, 1)) return;
    const double fTUnif = unifAsNode ? fTNode : fTUnifOf(recordNumber, rec);
    const double unifRate = in.UnifRmax * p.UnifFactor * fTUnif;  // per day
    acc.unifProgress += unifRate;
    if (acc.unifProgress <= p.V0Fraction) stamp(cal.v0, rec);
    if (acc.unifProgress <= 1) stamp(cal.unifoliate, rec);
  });
}

void r0Pass(const RunInput& in, const ModelParameters& p, const Weather& weather, Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  const PhotoperiodPair pair = photoperiodR0(in, p);
  const PhotoperiodResponse R0Photoperiod = photoperiodResponse(pair.Popt, pair.Pcr);
  const DayLengthSite siteR0 = dayLengthSite(weather.header.latitude, in.sunAngleR0);
  weatherPass(weather, season, [&](int, const WeatherDay& rec) {
    if (!counted(rec, cal.v0.doy, 0)) return;                       // the V0 day itself counts
    const double dayLengthR0 = dayLength(siteR0, rec.calendarDoy);  // hours
    const double fPbR0 = fPb(dayLengthR0, R0Photoperiod);
    const double R0Rate = p.R0Rmax * fPbR0;  // per day
    acc.R0Progress += R0Rate;
    if (acc.R0Progress >= 1) acc.R0Progress = 1;
    if (acc.R0Progress < 1) stamp(cal.r0, rec);
  });
}

void r1Pass(const RunInput& in, const ModelParameters& p, const Weather& weather, Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  PassTemperatureResponse fTR1Of(temperatureResponse(in.TminR1, in.TmaxR1, in.ToptR1), weather);
  weatherPass(weather, season, [&](int recordNumber, const WeatherDay& rec) {
    if (!counted(rec, cal.r0.doy, 1)) return;
    const double fTR1 = fTR1Of(recordNumber, rec);
    const double R1Rate = p.R1Factor * p.R1Rmax * fTR1;  // per day
    acc.R1Progress += R1Rate;
    if (acc.R1Progress >= 1) acc.R1Progress = 1;
    if (acc.R1Progress < 1) stamp(cal.r1, rec);
  });
}

void simulateVegetativeDevelopment(const RunInput& in, const ModelParameters& p,
                                   const Weather& weather, Season& season) {
  unifoliatePass(in, p, weather, season);
  r0Pass(in, p, weather, season);
  r1Pass(in, p, weather, season);
}

}  // namespace tarven
