/*
 * Converts a daily-observations CSV into a weather file for one location over a span of days.
 * observedWeatherDays finds the required columns by header name and keeps the rows of the chosen
 * location inside the span as exact decimals. It rejects bad dates, numbers, signs and conflicting
 * duplicates. It then requires every day of the span and builds one WeatherDay per day, with
 * values taken from their tenths text. csv2weatherMain declares and checks the options, derives
 * the first and last day, reads the CSV, and writes the file to standard output or to disk. The
 * first error found is put in `error` and stops the work.
 */
#include "csv2weather/csv2weather.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/command_line.h"
#include "csv2weather/decimal.h"
#include "io/csv.h"

namespace tarven {

namespace {

constexpr const char* programName = "tarven-csv2weather";
// Written for solar radiation, dew point and reference evapotranspiration, which the CSV has no
// columns for.
constexpr double notObserved = -99.0;  // a column the CSV does not observe
constexpr std::string_view requiredColumns[] = {"location", "date",     "precipitation",
                                                "temp_max", "temp_min", "wind"};

// Space plus the control characters 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view withoutSpaces(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A text in quotes as the messages show it: in single quotes, or in double
// quotes when it holds a single quote and no double one; the quote, the
// backslash and characters that do not print are escaped (\n, \t, \x7f).
std::string inQuotes(std::string_view text) {
  // Double quotes are used only when that avoids escaping: it's shows as "it's", but a text
  // holding both kinds of quote uses single quotes and escapes the single one.
  const bool doubleQuotes =
      text.find('\'') != std::string_view::npos && text.find('"') == std::string_view::npos;
  const char quote = doubleQuotes ? '"' : '\'';
  std::string shown(1, quote);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char escape[8];
    if (byte == '\\' || byte == static_cast<unsigned char>(quote)) {
      shown += '\\';
      shown += static_cast<char>(byte);
    } else if (byte == '\n' || byte == '\r' || byte == '\t') {
      shown += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else if (byte == 0xc2 && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) < 0xa1 ||
                static_cast<unsigned char>(text[i + 1]) == 0xad)) {
      // U+0080 to U+00A0 and the soft hyphen, which do not print
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[++i]));
      shown += escape;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown + quote;
}

// Days since 1 January 1970 of a date of the Gregorian calendar, and back.
long long daysFromCivil(CalendarDate date) {
  // Years are counted from March, so the leap day falls at the end of a year. 400-year eras of
  // 146097 days make the count exact, and 719468 is the day number of 1970-01-01 counted from
  // 0000-03-01. For 1970-01-01: y = 1969, era = 4, yearOfEra = 369, dayOfYear = 306, and 4·146097
  // + 135080 − 719468 = 0.
  const long long y = date.year - (date.month <= 2 ? 1 : 0);
  // Subtracting 399 makes the division round down for negative years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yearOfEra = y - era * 400;
  const long long dayOfYear =
      (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CalendarDate civilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // The subtracted terms remove the leap days, so dividing by 365 gives the year within the era.
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shifted = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  return {static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// atoi is called only on text that allDigits has already checked.
int number(std::string_view digits) { return std::atoi(std::string(digits).c_str()); }

// A date written the ISO 8601 ways: 2015-03-31 or 20150331, or by its week
// (2015-W14-2, 2015W142; without the day, the Monday of the week). The year
// lies between 1 and 9999.
std::optional<CalendarDate> parseDay(std::string_view text) {
  // At least 7 characters leave at least 2 after the year and an optional dash, so rest.front()
  // below always has a character.
  if (text.size() < 7 || !allDigits(text.substr(0, 4))) return std::nullopt;
  const int year = number(text.substr(0, 4));
  std::string_view rest = text.substr(4);
  const bool dashes = rest.front() == '-';
  if (dashes) rest.remove_prefix(1);
  std::optional<CalendarDate> date;
  if (rest.front() == 'W') {
    rest.remove_prefix(1);
    if (rest.size() < 2 || !allDigits(rest.substr(0, 2))) return std::nullopt;
    const int week = number(rest.substr(0, 2));
    rest.remove_prefix(2);
    int weekday = 1;
    if (!rest.empty()) {
      if (dashes) {
        if (rest.front() != '-') return std::nullopt;
        rest.remove_prefix(1);
      }
      if (rest.size() != 1 || !allDigits(rest)) return std::nullopt;
      weekday = number(rest);
    }
    if (year < 1) return std::nullopt;
    const long long january4 = daysFromCivil({year, 1, 4});
    // ISO weekday of 1 January, with 1 for Monday. Day 0, 1970-01-01, gives (0+3)%7+1 = 4, a
    // Thursday. The double modulo keeps negative day numbers in range.
    const long long weekdayOfJanuary1 = ((daysFromCivil({year, 1, 1}) + 3) % 7 + 7) % 7 + 1;
    // An ISO year has 53 weeks when 1 January is a Thursday, or a Wednesday in a leap year.
    const bool longYear = weekdayOfJanuary1 == 4 || (weekdayOfJanuary1 == 3 && isLeapYear(year));
    if (week < 1 || week > (longYear ? 53 : 52) || weekday < 1 || weekday > 7) return std::nullopt;
    // Week 1 starts on the Monday on or before 4 January. For 2015, 4 January was a Sunday, so
    // week 1 starts on 2014-12-29. 2015-W14-2 is 7·13+1 = 92 days later, which is 2015-03-31.
    const long long mondayOfWeek1 = january4 - (((january4 + 3) % 7 + 7) % 7);
    date = civilFromDays(mondayOfWeek1 + 7LL * (week - 1) + weekday - 1);
  } else {
    // The calendar form leaves "MM-DD" (5 characters) with dashes, or "MMDD" (4) without them. The
    // dash must come right after the month.
    if (rest.size() != (dashes ? 5u : 4u) || !allDigits(rest.substr(0, 2)) ||
        !allDigits(rest.substr(rest.size() - 2)) || (dashes && rest[2] != '-'))
      return std::nullopt;
    date = CalendarDate{year, number(rest.substr(0, 2)), number(rest.substr(rest.size() - 2))};
    if (!isValidDate(date->year, date->month, date->day)) return std::nullopt;
  }
  // A week date near the edge of the year range can fall in the neighbouring calendar year, so the
  // range is checked on the result.
  if (date->year < 1 || date->year > 9999) return std::nullopt;
  return date;
}

// The last of the days that --year writes: the 365th day of the year.
CalendarDate lastOfYear(int year) { return *dateOfDayOfYear(year, seasonRecords); }

// The observed values of a day, exactly as written; the wind in km/h.
struct ObservedDay {
  DecimalNumber rain, tmax, tmin, wind;
  // Duplicate days are compared with sameValue on the decimals as written, not as doubles.
  bool operator==(const ObservedDay& other) const {
    return sameValue(rain, other.rain) && sameValue(tmax, other.tmax) &&
           sameValue(tmin, other.tmin) && sameValue(wind, other.wind);
  }
};

// The number of a column of a row; false, with `error`, when it is none.
bool readNumber(std::string_view text, std::string_view column, const std::string& where,
                DecimalNumber& value, std::string& error) {
  // Kinds not handled in the switch reach the "not a number" message below, as notANumber does.
  switch (parseDecimal(text, value)) {
    case DecimalKind::number:
      return true;
    case DecimalKind::notFinite:
      error = where + ": " + std::string(column) + " is not a finite number: " + inQuotes(text);
      return false;
    case DecimalKind::notANumber:
      break;
  }
  error = where + ": " + std::string(column) + " is not a number: " + inQuotes(text);
  return false;
}

// A real column of a weather record.
bool tenths(const DecimalNumber& value, std::string_view column, const std::string& where,
            double& written, std::string& error) {
  // A value with no tenths text is refused rather than rounded.
  const std::optional<std::string> text = tenthsText(value);
  if (!text) {
    error = where + ": " + std::string(column) + " has too many digits: " + decimalText(value);
    return false;
  }
  // The double is read back from that text, so it holds exactly the value the text shows.
  written = std::strtod(text->c_str(), nullptr);
  return true;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

std::vector<WeatherDay> observedWeatherDays(std::string_view csvText,
                                            const WeatherConversion& conversion,
                                            std::string& error) {
  const std::string& csvName = conversion.csvName;
  const CsvReading csv = readCsv(csvName, csvText, CsvQuoting::standard);
  // An empty line reads as one record with a single empty cell.
  const auto blankLine = [](const CsvRecord& record) {
    return record.cells.size() == 1 && record.cells[0].text.empty();
  };
  std::vector<std::string> header;
  if (!csv.records.empty())
    for (const CsvCell& cell : csv.records.front().cells) header.push_back(cell.text);
  // A blank first line counts as no header, so every required column is reported missing.
  if (!csv.records.empty() && blankLine(csv.records.front())) header.clear();
  // the place of each column: the last of its name
  std::map<std::string_view, std::size_t> place;
  // When a name repeats, later columns overwrite earlier ones in the map, so the last column of
  // that name is used.
  for (std::size_t c = 0; c < header.size(); ++c) place[header[c]] = c;
  std::vector<std::string> absent;
  for (std::string_view column : requiredColumns)
    if (!place.contains(column)) absent.emplace_back(column);
  if (!absent.empty()) {
    const std::string found = joined(header);
    error = csvName + ": missing column(s) " + joined(absent) + "; found " +
            (found.empty() ? "none" : found);
    return {};
  }
  const long long first = daysFromCivil(conversion.first), last = daysFromCivil(conversion.last);
  std::map<long long, ObservedDay> observed;  // by day number
  std::set<std::string> locations;
  std::set<int> years;
  // The wind is converted with decimal multiply before any rounding to tenths.
  const DecimalNumber kilometresPerHourPerMetrePerSecond{false, "36", -1};
  for (std::size_t r = 1; r < csv.records.size(); ++r) {
    const CsvRecord& record = csv.records[r];
    if (blankLine(record)) continue;
    const auto field = [&record, &place](std::string_view column) -> std::string_view {
      const std::size_t c = place.at(column);
      // A row shorter than the header gives an empty field. For a date this fails as a bad date;
      // for a number it fails as not a number.
      return c < record.cells.size() ? std::string_view(record.cells[c].text) : "";
    };
    const std::string where = csvName + " line " + std::to_string(record.line);
    const std::string_view location = withoutSpaces(field("location"));
    // Locations of all rows are collected, including rows that are skipped, so that the "not
    // found" message can list them.
    locations.emplace(location);
    // Only rows of the chosen location have their dates and numbers checked; bad cells of other
    // locations pass.
    if (location != conversion.location) continue;
    const std::string_view dateText = withoutSpaces(field("date"));
    const std::optional<CalendarDate> date = parseDay(dateText);
    if (!date) {
      error = where + ": bad date " + inQuotes(dateText) + " (expected YYYY-MM-DD)";
      return {};
    }
    // The year is recorded before the span test, so the "no data" message lists every year the
    // location has.
    years.insert(date->year);
    const long long day = daysFromCivil(*date);
    // Rows outside the span are skipped before their numbers are read, so their values are never
    // checked.
    if (day < first || day > last) continue;
    ObservedDay values;
    if (!readNumber(field("precipitation"), "precipitation", where, values.rain, error) ||
        !readNumber(field("temp_max"), "temp_max", where, values.tmax, error) ||
        !readNumber(field("temp_min"), "temp_min", where, values.tmin, error) ||
        !readNumber(field("wind"), "wind", where, values.wind, error))
      return {};
    if (isBelowZero(values.rain)) {
      error = where + ": negative precipitation " + decimalText(values.rain);
      return {};
    }
    if (isBelowZero(values.wind)) {
      error = where + ": negative wind speed " + decimalText(values.wind);
      return {};
    }
    values.wind = multiply(values.wind, kilometresPerHourPerMetrePerSecond);
    // An exact repeat of a day is accepted and overwrites the kept entry with an equal value; a
    // repeat with different values stops the conversion.
    const auto [kept, added] = observed.emplace(day, values);
    if (!added && !(kept->second == values)) {
      error = where + ": " + conversion.location + " " + isoDate(*date) +
              " appears twice with different values";
      return {};
    }
    kept->second = values;
  }
  // A CSV reading error is checked only after the loop, so an error in an earlier row is reported
  // first.
  if (csv.error) {
    error = diagnosticLine(*csv.error);
    return {};
  }
  if (!locations.contains(conversion.location)) {
    std::vector<std::string> present;
    for (const std::string& location : locations) present.push_back(inQuotes(location));
    std::sort(present.begin(), present.end());
    const std::string shown = joined(present);
    error = "location " + inQuotes(conversion.location) + " not found in " + csvName +
            "; locations present: " + (shown.empty() ? "none" : shown);
    return {};
  }
  if (observed.empty()) {
    // The message names the year alone when the span runs from 1 January to lastOfYear; otherwise
    // it names both dates.
    const bool oneYear = conversion.first.month == 1 && conversion.first.day == 1 &&
                         last == daysFromCivil(lastOfYear(conversion.first.year));
    std::vector<std::string> present;
    for (int year : years) present.push_back(std::to_string(year));
    error = "no " +
            (oneYear ? std::to_string(conversion.first.year)
                     : isoDate(conversion.first) + " to " + isoDate(conversion.last)) +
            " data for " + inQuotes(conversion.location) + " in " + csvName +
            "; years present: " + joined(present);
    return {};
  }
  std::vector<std::string> lacking;
  // Every day of the span is checked. Only the first 10 lacking dates are listed: with 13 missing,
  // 10 dates are shown "and 3 more".
  for (long long day = first; day <= last; ++day)
    if (!observed.contains(day)) lacking.push_back(isoDate(civilFromDays(day)));
  if (!lacking.empty()) {
    std::vector<std::string> shown(
        lacking.begin(),
        lacking.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(10, lacking.size())));
    const std::string span = conversion.year ? "the days 1 to " + std::to_string(seasonRecords) +
                                                   " of " + std::to_string(*conversion.year)
                                             : "the days " + isoDate(conversion.first) + " to " +
                                                   isoDate(conversion.last);
    error = inQuotes(conversion.location) + " lacks " + std::to_string(lacking.size()) + " of " +
            span + ": " + joined(shown) +
            (lacking.size() > 10 ? " and " + std::to_string(lacking.size() - 10) + " more" : "");
    return {};
  }
  std::vector<WeatherDay> days;
  days.reserve(observed.size());
  // The map is ordered by day number, so the days come out in date order, across year ends too.
  for (const auto& [day, values] : observed) {
    WeatherDay record;
    const CalendarDate date = civilFromDays(day);
    record.year = date.year;
    record.month = date.month;
    record.day = date.day;
    // Each day gets the day of year of its own date, so a span crossing 31 December starts again
    // from day 1.
    record.calendarDoy = record.doy = *dayOfYear(date);
    record.srad = record.tdew = record.et0 = notObserved;
    // The CSV line is no longer known here, so the message starts with the ISO date instead.
    if (!tenths(values.rain, "precipitation", isoDate(date), record.rain, error) ||
        !tenths(values.tmax, "temp_max", isoDate(date), record.tmax, error) ||
        !tenths(values.tmin, "temp_min", isoDate(date), record.tmin, error) ||
        !tenths(values.wind, "wind", isoDate(date), record.wind, error))
      return {};
    record.tmean = meanTemperature(record.tmax, record.tmin);
    days.push_back(record);
  }
  return days;
}

namespace {

const char* const description =
    "Convert one location and one calendar year of the daily observations CSV\n"
    "(location,date,precipitation,temp_max,temp_min,wind,weather) into a\n"
    "weather file for the phenology model.\n"
    "\n"
    "The weather file starts with a 27-word header that gives the site name\n"
    "(word 4) and the latitude (word 6), followed by one line per day:\n"
    "YEAR DAY MONTH DOY RAIN_MM TMAX_C TMIN_C SRAD_MJ WIND_KMH TDEW_C ET0_MM.\n"
    "Rain, maximum and minimum temperature are copied with one decimal, wind is\n"
    "converted from m/s to km/h, and SRAD_MJ, TDEW_C and ET0_MM, which the CSV\n"
    "does not observe, are written as -99.0 (missing).\n"
    "\n"
    "With --year, the 365 days that the interactive program reads are written,\n"
    "starting on 1 January.  For a leap year only the first 365 days (1 January\n"
    "to 30 December) are written; 31 December is left out.  With --from and\n"
    "--to, every day from the one date to the other is written, over as many\n"
    "years as they span, each with its own day of year: such a file serves\n"
    "tarven-batch --season-start, whose seasons may cross 31 December.  Every\n"
    "day written must be present in the CSV for the chosen location, otherwise\n"
    "nothing is written and the exit status is 1.";

const char* const footer =
    "Exit status: 0 when the weather file is written; 1 when the CSV cannot be read,\n"
    "does not hold every day asked for, or the weather file cannot be written; 2\n"
    "when an argument is wrong.\n"
    "\n"
    "example:\n"
    "  tarven-csv2weather daily-weather.csv --location \"New York\" --year 2015 \\\n"
    "      --site NEWYORK --latitude 40.78 --longitude -73.97 --elevation 40 \\\n"
    "      -o NEWYORK_2015.txt\n"
    "  tarven-csv2weather daily-weather.csv --location \"New York\" --from 2014-01-01 \\\n"
    "      --to 2015-12-31 --site NEWYORK --latitude 40.78 -o NEWYORK_2014-2015.txt";

bool hasSpace(std::string_view text) { return std::any_of(text.begin(), text.end(), isSpace); }

// %g of a bound of a range
std::string boundText(double bound) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", bound);
  return text;
}

// A CLI11 check of a decimal number given on the command line, which leaves
// it as written without the blanks around it.
CLI::Validator decimalWord(const std::string& name, std::optional<double> low = std::nullopt,
                           std::optional<double> high = std::nullopt) {
  // On success the option's text is replaced with the trimmed word, so the value keeps the digits
  // as written.
  return CLI::Validator(
      [name, low, high](std::string& text) -> std::string {
        const std::string word(withoutSpaces(text));
        // Accepts forms such as "12", "1.", ".5" and "-4e2"; rejects "inf", "nan", hexadecimal and
        // empty text.
        static const std::regex form(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
        if (!std::regex_match(word, form))
          return name + " must be a decimal number, got " + inQuotes(word);
        const double value = std::strtod(word.c_str(), nullptr);
        if (!std::isfinite(value)) return name + " must be finite, got " + inQuotes(word);
        // Every call passes either both bounds or neither, which the message below relies on.
        if ((low && value < *low) || (high && value > *high))
          return name + " must lie between " + boundText(*low) + " and " + boundText(*high) +
                 ", got " + word;
        text = word;
        return "";
      },
      "");
}

// A whole number as the command line may write it: blanks around it, a
// sign, single underscores between digits. Its digits without leading
// zeros and its sign; empty when it is none.
std::optional<std::string> wholeNumber(std::string_view text) {
  // Examples: " +1_999 " gives "1999", "-0" gives "0", "007" gives "7", and "1__0", "_1" or "1_"
  // give nothing.
  text = withoutSpaces(text);
  std::string sign;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') sign = "-";
    text.remove_prefix(1);
  }
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      digits += text[i];
    else if (text[i] != '_' || i == 0 || i + 1 == text.size() || text[i + 1] == '_')
      return std::nullopt;
  }
  if (digits.empty()) return std::nullopt;
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  return digits == "0" ? digits : sign + digits;
}

std::string osErrorText(int error, const std::string& fileName) {
  // The file name is added only when one is given, for example "[Errno 2] MESSAGE: 'out.txt'".
  return "[Errno " + std::to_string(error) + "] " + std::strerror(error) +
         (fileName.empty() ? "" : ": " + inQuotes(fileName));
}

}  // namespace

int csv2weatherMain(const std::vector<std::string>& arguments, FileSystem& files, std::ostream& out,
                    std::ostream& err) {
  WeatherConversion conversion;
  // The default is set before parsing, so --source overrides it.
  conversion.header.source = "NOAA-CDO";
  std::optional<CalendarDate> from, to;
  CLI::App app(description, programName);
  describeTool(app, footer);
  const CLI::Validator dateWord(
      [](const std::string& text) {
        return parseDay(text) ? std::string() : "date must be YYYY-MM-DD, got " + inQuotes(text);
      },
      "");
  app.add_option("CSV", conversion.csvName, "Daily observations CSV file")
      ->type_name("FILE")
      ->required();
  app.add_option("--location", conversion.location,
                 "Location as written in the CSV, e.g. \"New York\"")
      ->type_name("NAME")
      ->required();
  CLI::Option* year = app.add_option_function<std::string>(
                             "--year",
                             [&conversion](const std::string& text) {
                               // The callback runs only after the check below has passed, so
                               // wholeNumber has a value and at most four digits.
                               conversion.year = std::stoi(*wholeNumber(text));
                             },
                             "Calendar year to convert: its first 365 days")
                          ->type_name("YEAR")
                          ->check(CLI::Validator(
                              [](const std::string& text) -> std::string {
                                const std::optional<std::string> digits = wholeNumber(text);
                                if (!digits)
                                  return "year must be a whole number, got " + inQuotes(text);
                                // The digit count is tested before stoi, so a huge year is refused
                                // without stoi overflowing.
                                if (digits->size() > 4 || std::stoi(*digits) < 1)
                                  return "year must lie between 1 and 9999, got " + *digits;
                                return "";
                              },
                              ""));
  app.add_option_function<std::string>(
         "--from", [&from](const std::string& text) { from = parseDay(text); },
         "First day to convert, YYYY-MM-DD (with --to)")
      ->type_name("DATE")
      ->check(dateWord)
      ->excludes(year);
  app.add_option_function<std::string>(
         "--to", [&to](const std::string& text) { to = parseDay(text); },
         "Last day to convert, YYYY-MM-DD (with --from)")
      ->type_name("DATE")
      ->check(dateWord);
  app.add_option("--site", conversion.header.site,
                 "Site name for the header, one word without blanks")
      ->type_name("NAME")
      ->required()
      ->check(CLI::Validator(
          [](const std::string& site) -> std::string {
            if (site.empty()) return "site name must not be empty";
            // The site is one word of the header; a blank would move the words after it.
            if (hasSpace(site))
              return "site name must be one word without blanks, got " + inQuotes(site) +
                     " (a blank would shift the latitude out of its header position)";
            return "";
          },
          ""));
  app.add_option("--latitude", conversion.header.latitude,
                 "Site latitude in degrees, north positive")
      ->type_name("DEGREES")
      ->required()
      ->check(decimalWord("latitude", -90.0, 90.0));
  app.add_option("--longitude", conversion.header.longitude,
                 "Site longitude in degrees, east positive (default -99.0, unknown)")
      ->type_name("DEGREES")
      ->check(decimalWord("longitude", -180.0, 180.0));
  app.add_option("--elevation", conversion.header.elevation,
                 "Site elevation in metres (default -99.0, unknown)")
      ->type_name("METRES")
      ->check(decimalWord("elevation"));
  app.add_option("--source", conversion.header.source,
                 "Data source word for the header (default NOAA-CDO)")
      ->type_name("WORD")
      ->check(CLI::Validator(
          [](const std::string& word) {
            return word.empty() || hasSpace(word)
                       ? "must be one word without blanks, got " + inQuotes(word)
                       : std::string();
          },
          ""));
  app.add_option("-o,--output", conversion.output,
                 "Weather file to write (default: standard output)")
      ->type_name("FILE");
  // This runs after every option is parsed. A ValidationError thrown here becomes a usage mistake
  // with exit status 2 through parseArguments.
  app.final_callback([&] {
    if (!conversion.year && !from)
      throw CLI::ValidationError("one of the arguments --year --from is required");
    if (from.has_value() != to.has_value())
      throw CLI::ValidationError("--from and --to go together");
    if (from && daysFromCivil(*to) < daysFromCivil(*from))
      throw CLI::ValidationError("--to " + isoDate(*to) + " lies before --from " + isoDate(*from));
  });
  if (const std::optional<int> status = parseArguments(app, arguments, out, err)) return *status;
  // The checks above guarantee here that either --from and --to are both set or --year is set.
  conversion.first = from ? *from : CalendarDate{*conversion.year, 1, 1};
  conversion.last = to ? *to : lastOfYear(*conversion.year);
  // The header takes the first year of the span even when the span covers several years.
  conversion.header.year = conversion.first.year;

  const auto fail = [&err](const std::string& message) {
    err << programName << ": error: " << message << '\n';
    return exitRunFailed;
  };
  std::string csvText;
  if (const FileRead read = files.readFile(conversion.csvName, csvText); !read)
    return fail("cannot open " + conversion.csvName + ": " + std::strerror(read.error));
  std::string error;
  const std::vector<WeatherDay> days = observedWeatherDays(csvText, conversion, error);
  if (!error.empty()) return fail(error);
  // The whole file is built in memory first, so it is written in a single call.
  std::ostringstream weather;
  writeWeatherFile(weather, conversion.header, days);
  // "-" sends the weather file to standard output instead of a file.
  if (conversion.output == "-") {
    out << weather.str() << std::flush;
    return exitDone;
  }
  const WriteResult written = files.writeFile(conversion.output, weather.str(), {});
  if (!written.ok())
    return fail("cannot write " + conversion.output + ": " +
                osErrorText(written.error, written.status == WriteStatus::notOpened
                                               ? conversion.output
                                               : std::string()));
  return exitDone;
}

}  // namespace tarven
