// Reproductive development: R1 to R5 (also dating R3.5) and R1 to R7, side by
// side in one pass from the day after R1.

#include "model/phenology.h"
#include "response/response.h"

namespace tarven {

void reproductivePass(const RunInput& in, const ModelParameters& p, WeatherReader& weather,
                      Season& season) {
  Accumulators& acc = season.acc;
  StageCalendar& cal = season.calendar;
  const PhotoperiodPair pairR5 = photoperiodR5(in, p);
  const PhotoperiodPair pairR7 = photoperiodR7(in, p);
  const PhotoperiodResponse R5Photoperiod = photoperiodResponse(pairR5.Popt, pairR5.Pcr);
  const PhotoperiodResponse R7Photoperiod = photoperiodResponse(pairR7.Popt, pairR7.Pcr);
  const TemperatureResponse R5Response = temperatureResponse(in.TminR5, in.TmaxR5, in.ToptR5);
  const TemperatureResponse R7Response = temperatureResponse(in.TminR7, in.TmaxR7, in.ToptR7);
  weatherOpen(in.weatherFile, weather, season.header.site, season.header.latitude);
  const DayLengthSite siteR5 = dayLengthSite(season.header.latitude, in.sunAngleR5);
  const DayLengthSite siteR7 = dayLengthSite(season.header.latitude, in.sunAngleR7);
  WeatherDay rec;
  for (int i = 1; i <= seasonRecords; ++i) {
    weatherRead(weather, rec);
    // Both phases count the same records, and the day's values change
    // nothing on the others: the photoperiod factors that carry over from
    // day to day are assigned afresh on every counted record, or never.
    if (!counted(rec, cal.r1.doy, 1)) continue;
    const double dayLengthR5 = dayLengh(siteR5, rec.doy);
    const double dayLengthR7 = dayLengh(siteR7, rec.doy);
    const double fTR5 = fT(rec.tmean, R5Response);
    // a switch other than 0 or 1 leaves the factor at its start value 0
    if (in.photoSwitchR5 == 1) acc.fPbR5 = fPb(dayLengthR5, R5Photoperiod);
    if (in.photoSwitchR5 == 0) acc.fPbR5 = 1;
    double R5Rate = in.R5Rmax * in.R5Factor * fTR5 * acc.fPbR5;
    // heat rule: hot days in the 23 days after R1 slow R1 to R5
    if (rec.tmax >= 32.0 && !counted(rec, cal.r1.doy, 24))
      R5Rate = in.R5HeatFactor * (in.R5Rmax * in.R5Factor) * fTR5 * acc.fPbR5;
    const double fTR7 = fT(rec.tmean, R7Response);
    if (in.photoSwitchR7 == 1) acc.fPbR7 = fPb(dayLengthR7, R7Photoperiod);
    if (in.photoSwitchR7 == 0) acc.fPbR7 = 1;
    const double R7Rate = in.R7Rmax * in.R7Factor * fTR7 * acc.fPbR7;

    acc.R5Progress += R5Rate;
    if (acc.R5Progress >= 1) acc.R5Progress = 1;
    season.R5ProgressSeries[i] = acc.R5Progress;
    if (season.R5ProgressSeries[i] <= in.nodeEndProgress) acc.nodeEndStart = static_cast<float>(i);
    if (acc.R5Progress <= in.R35Fraction) stamp(cal.r35, rec);
    if (acc.R5Progress < 1) stamp(cal.r5, rec);

    acc.R7Progress += R7Rate;
    if (acc.R7Progress >= 1) acc.R7Progress = 1;
    if (acc.R7Progress < 1) stamp(cal.r7, rec);
  }
  weatherClose(weather);
}

}  // namespace tarven
