#pragma once
// A season of the model on weather held in memory: the run input, completed
// parameters, the weather reader and the season state, with helpers that set
// a phase's daily rate to a chosen constant.

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/parameters.h"
#include "model/phenology.h"

namespace tarven::testing {

// Maximum and minimum temperature of one day, degC.
struct DayTemperatures {
  double tmax;
  double tmin;
};

// A weather file of 365 records from 1 January of `year`: every day has
// `usual` temperatures except the days of year named in `special`.
inline std::string seasonWeather(DayTemperatures usual,
                                 const std::map<int, DayTemperatures>& special = {},
                                 const std::string& latitude = "40.00", int year = 2007) {
  std::ostringstream text;
  text << "WEATHER FILE SITE TESTSITE LATITUDE " << latitude << "\n"
       << "LONGITUDE -73.97 ELEVATION_M 40 YEAR " << year << " SOURCE TEST\n"
       << "YEAR DAY MONTH DOY RAIN_MM TMAX_C TMIN_C SRAD_MJ WIND_KMH TDEW_C ET0_MM\n"
       << "DAILY OBSERVATIONS\n";
  static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int doy = 0;
  for (int month = 1; month <= 12; ++month) {
    const int days = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    for (int day = 1; day <= days && doy < 365; ++day) {
      ++doy;
      auto found = special.find(doy);
      const DayTemperatures t = found != special.end() ? found->second : usual;
      text << year << ' ' << day << ' ' << month << ' ' << doy << " 0.0 " << t.tmax << ' '
           << t.tmin << " 15.0 10.0 5.0 3.0\n";
    }
  }
  return text.str();
}

// The mean temperature of the usual day of a SeasonFixture, degC.
inline constexpr double usualMean = 20.0;
inline constexpr DayTemperatures usualDay{25.0, 15.0};

// Cardinal temperatures around the usual mean with the optimum midway, so
// that the beta response is exactly 1 on a usual day.
struct Cardinals {
  double Tmin = 10.0, Topt = 20.0, Tmax = 30.0;
};

struct SeasonFixture {
  MemoryFileSystem files;
  std::ostringstream errors;
  WeatherReader weather{files, errors};
  RunInput in;
  ModelParameters p;
  Season season;

  explicit SeasonFixture(const std::string& weatherText = seasonWeather(usualDay)) {
    files.files["weather.txt"] = weatherText;
    in.weatherFile = "weather.txt";
    p.V0Fraction = 0.6f;
  }

  // Emergence to unifoliate progresses by `rate` on every usual day.
  void unifRate(double rate) {
    setCardinals(in.TminUnif, in.ToptUnif, in.TmaxUnif);
    in.UnifRmax = rate;
    in.UnifFactor = 1;
  }
  // V0 to R0 progresses by `rate` on every day: day lengths stay below the optimum.
  void r0Rate(double rate) {
    p.R0Rmax = rate;
    p.tablePoptR0 = 24.0;
    p.tablePcrR0 = 30.0;
  }
  void r1Rate(double rate) {
    setCardinals(in.TminR1, in.ToptR1, in.TmaxR1);
    in.R1Rmax = rate;
    in.R1Factor = 1;
  }
  // R1 to R5 progresses by `rate` on every usual day, without photoperiod effect.
  void r5Rate(double rate) {
    setCardinals(in.TminR5, in.ToptR5, in.TmaxR5);
    in.R5Rmax = rate;
    in.R5Factor = 1;
    in.photoSwitchR5 = 0;
  }
  void r7Rate(double rate) {
    setCardinals(in.TminR7, in.ToptR7, in.TmaxR7);
    in.R7Rmax = rate;
    in.R7Factor = 1;
    in.photoSwitchR7 = 0;
  }

 private:
  static void setCardinals(double& Tmin, double& Topt, double& Tmax) {
    const Cardinals c;
    Tmin = c.Tmin;
    Topt = c.Topt;
    Tmax = c.Tmax;
  }
};

// "doy month/day/year", for comparing stage dates with readable messages.
inline std::string describe(const StageDate& s) {
  return std::to_string(s.doy) + " " + std::to_string(s.month) + "/" + std::to_string(s.day) +
         "/" + std::to_string(s.year);
}

}  // namespace tarven::testing
