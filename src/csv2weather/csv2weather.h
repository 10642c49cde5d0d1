#pragma once
// tarven-csv2weather: one location and a span of days of the daily
// observations CSV (location,date,precipitation,temp_max,temp_min,wind,...)
// as a weather file. Rain and temperatures are written with one decimal,
// wind converted from m/s to km/h; solar radiation, dew point and reference
// evapotranspiration, which the CSV does not observe, as -99.0.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/calendar.h"
#include "io/file_system.h"
#include "io/weather.h"

namespace tarven {

// What to convert and how to head the weather file.
struct WeatherConversion {
  std::string csvName;      // the observations CSV
  std::string location;     // as the CSV's location column writes it
  CalendarDate first;       // the first day written
  CalendarDate last;        // the last day written
  std::optional<int> year;  // --year: the days are the first 365 of this year
  WeatherFileHeader header;
  std::string output = "-";  // the weather file; "-" for standard output
};

// The days `first` to `last` of the location, from the text of the CSV,
// as the records of a weather file. Empty, with `error` saying why, when the
// CSV lacks a column, a row of the location cannot be read, the location
// has no row, or a day is missing.
std::vector<WeatherDay> observedWeatherDays(std::string_view csvText,
                                            const WeatherConversion& conversion,
                                            std::string& error);

// The tool on its command line (`arguments` without the program name):
// reads the CSV from `files` and writes the weather file there or on `out`.
// Exit status 0 when it was written, 1 when the data or the output file
// fail, 2 for a wrong argument.
int csv2weatherMain(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
                    std::ostream& err);

}  // namespace tarven
