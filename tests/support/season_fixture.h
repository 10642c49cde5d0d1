#pragma once
// A season of the model on weather held in memory: the run input, completed
// parameters, the parsed weather and the season state, with helpers that set
// a phase's daily rate to a chosen constant.

#include <string>

#include "io/run_input.h"
#include "io/weather.h"
#include "model/parameters.h"
#include "model/phenology.h"
#include "support/program_runner.h"

namespace tarven::testing {

// The usual day of a SeasonFixture: a mean of 20 degC.
inline constexpr DayTemperatures usualDay{25.0, 15.0};

// Cardinal temperatures around the usual mean with the optimum midway, so
// that the beta response is exactly 1 on a usual day.
struct Cardinals {
  double Tmin = 10.0, Topt = 20.0, Tmax = 30.0;
};

struct SeasonFixture {
  Weather weather;
  RunInput in;
  ModelParameters p;
  Season season;

  explicit SeasonFixture(const std::string& weatherText = seasonWeather(usualDay)) {
    WeatherReading reading;
    parseWeatherFile(weatherText, reading);
    weather = reading.weather;
    in.weatherFile = "weather.txt";
    p.V0Fraction = 0.6f;
  }

  // The planting and emergence dates of the run input, as a run starts from
  // them; a test calls it after setting them and before the passes.
  void takeGivenDates() {
    season.calendar.planting = givenPlanting(in);
    season.calendar.emergence = givenEmergence(in);
  }

  // Emergence to unifoliate progresses by `rate` on every usual day.
  void unifRate(double rate) {
    setCardinals(in.TminUnif, in.ToptUnif, in.TmaxUnif);
    in.UnifRmax = rate;
    p.UnifFactor = 1;
  }
  // V0 to R0 progresses by `rate` on every day: day lengths stay below the optimum.
  void r0Rate(double rate) {
    p.R0Rmax = rate;
    p.tablePoptR0 = 24.0;
    p.tablePcrR0 = 30.0;
  }
  void r1Rate(double rate) {
    setCardinals(in.TminR1, in.ToptR1, in.TmaxR1);
    p.R1Rmax = rate;
    p.R1Factor = 1;
  }
  // R1 to R5 progresses by `rate` on every usual day, without photoperiod effect.
  void r5Rate(double rate) {
    setCardinals(in.TminR5, in.ToptR5, in.TmaxR5);
    p.R5Rmax = rate;
    p.R5Factor = 1;
    in.photoSwitchR5 = 0;
  }
  void r7Rate(double rate) {
    setCardinals(in.TminR7, in.ToptR7, in.TmaxR7);
    p.R7Rmax = rate;
    p.R7Factor = 1;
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
  return std::to_string(s.doy) + " " + std::to_string(s.month) + "/" + std::to_string(s.day) + "/" +
         std::to_string(s.year);
}

}  // namespace tarven::testing
