// Reproductive development: R1 to R5 (also dating R3.5) and R1 to R7, side by
// side in one pass from the day after R1.

#include "model/phenology.h"
#include "response/response.h"

namespace tarven {

void reproductivePass(const RunInput& in, const ModelParameters& p, const Weather& weather,
                      Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  const PhotoperiodPair pairR5 = photoperiodR5(in, p);
  const PhotoperiodPair pairR7 = photoperiodR7(in, p);
  const PhotoperiodResponse R5Photoperiod = photoperiodResponse(pairR5.Popt, pairR5.Pcr);
  const PhotoperiodResponse R7Photoperiod = photoperiodResponse(pairR7.Popt, pairR7.Pcr);
  PassTemperatureResponse fTR5Of(temperatureResponse(in.TminR5, in.TmaxR5, in.ToptR5), weather);
  PassTemperatureResponse fTR7Of(temperatureResponse(in.TminR7, in.TmaxR7, in.ToptR7), weather);
  const bool R7AsR5 = sameCardinals(fTR7Of.response(), fTR5Of.response());
  const double latitude = weather.header.latitude;
  const DayLengthSite siteR5 = dayLengthSite(latitude, in.sunAngleR5);
  const DayLengthSite siteR7 = dayLengthSite(latitude, in.sunAngleR7);
  // The day's photoperiod factors: a switch other than 0 or 1 leaves a
  // factor at its start value 0 for the whole pass.
  double fPbR5 = 0;
  double fPbR7 = 0;
  weatherPass(weather, season, [&](int recordNumber, const WeatherDay& rec) {
    // Both phases count the same records from the day after R1.
    if (!counted(rec, cal.r1.doy, 1)) return;
    const double dayLengthR5 = dayLength(siteR5, rec.calendarDoy);  // hours
    const double dayLengthR7 = dayLength(siteR7, rec.calendarDoy);
    const double fTR5 = fTR5Of(recordNumber, rec);
    if (in.photoSwitchR5 == 1) fPbR5 = fPb(dayLengthR5, R5Photoperiod);
    if (in.photoSwitchR5 == 0) fPbR5 = 1;
    double R5Rate = p.R5Rmax * p.R5Factor * fTR5 * fPbR5;  // per day
    // heat rule: hot days (tmax of 32 degC or more) in the 23 days after R1
    // slow R1 to R5 by R5HeatFactor
    if (rec.tmax >= 32.0 && !counted(rec, cal.r1.doy, 24))
      R5Rate = in.R5HeatFactor * (p.R5Rmax * p.R5Factor) * fTR5 * fPbR5;
    const double fTR7 = R7AsR5 ? fTR5 : fTR7Of(recordNumber, rec);
    if (in.photoSwitchR7 == 1) fPbR7 = fPb(dayLengthR7, R7Photoperiod);
    if (in.photoSwitchR7 == 0) fPbR7 = 1;
    const double R7Rate = p.R7Rmax * p.R7Factor * fTR7 * fPbR7;  // per day

    acc.R5Progress += R5Rate;
    if (acc.R5Progress >= 1) acc.R5Progress = 1;
    season.R5ProgressSeries[recordNumber] = acc.R5Progress;
    // node appearance declines from the last record at or below nodeEndProgress
    if (season.R5ProgressSeries[recordNumber] <= in.nodeEndProgress)
      acc.nodeEndStart = static_cast<float>(recordNumber);
    if (acc.R5Progress <= p.R35Fraction) stamp(cal.r35, rec);
    if (acc.R5Progress < 1) stamp(cal.r5, rec);

    acc.R7Progress += R7Rate;
    if (acc.R7Progress >= 1) acc.R7Progress = 1;
    if (acc.R7Progress < 1) stamp(cal.r7, rec);
  });
}

}  // namespace tarven
