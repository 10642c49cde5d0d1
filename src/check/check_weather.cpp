// Checks of a weather file: where its reading stops and why, and records that
// are read as written but are almost surely mistakes.

#include <cmath>
#include <optional>
#include <sstream>

#include "check/check.h"
#include "io/calendar.h"
#include "report/format.h"

namespace tarven {

namespace {

constexpr double polarCircle = 66.5;         // degrees of latitude
constexpr double lowestTemperature = -60.0;  // degC
constexpr double highestTemperature = 60.0;  // degC
constexpr int listedPerKind = 10;            // record warnings of one kind listed per file

const char* const columnNames[weatherRecordTokens] = {
    "year", "day of month", "month",    "day of year", "column 5", "tmax",
    "tmin", "column 8",     "column 9", "column 10",   "column 11"};

std::string repeatedRecords(int k) {
  if (k == 1) return "every record is read as zeros";
  return "records " + std::to_string(k) + " to 365 repeat record " + std::to_string(k - 1);
}

void checkReadingStop(const std::string& name, std::string_view text, const WeatherFile& file,
                      CheckReport& report) {
  const TokenCursor& cursor = file.cursor;
  const std::string found(wordAt(text, cursor.stopPos));
  std::ostringstream message;
  std::size_t offset = cursor.stopPos;
  if (!file.headerComplete) {
    if (cursor.stop == TokenStop::endOfText) {
      int tokens = 0;
      TokenCursor count{text};
      while (skipWord(count)) ++tokens;
      offset = endOfLastToken(text);
      message << "the header ends after " << tokens << " of its " << weatherHeaderTokens
              << " tokens: no site, latitude or record is read";
    } else {
      message << "the latitude (header token 6) should be a real number but is '" << found
              << "' (a site name of two words moves it); reading stops here: no site, latitude "
                 "or record is read";
    }
  } else if (file.stopRecord != 0) {
    const int k = file.stopRecord;
    const int column = file.stopColumn;
    const char* kind = column <= 4 ? "a whole number" : "a real number";
    if (cursor.stop == TokenStop::endOfText) {
      offset = endOfLastToken(text);
      if (column == 1)
        message << "the file holds " << k - 1 << (k == 2 ? " record" : " records")
                << ", fewer than the " << seasonRecords << " that every pass reads; ";
      else
        message << "record " << k << " ends before its column " << column << " ("
                << columnNames[column - 1] << "); ";
      message << repeatedRecords(k);
    } else if (cursor.stop == TokenStop::outOfRange) {
      message << "record " << k << ", column " << column << " (" << columnNames[column - 1] << ") '"
              << found << "' is too large for " << kind << "; reading stops here and "
              << repeatedRecords(k);
    } else {
      message << "record " << k << ", column " << column << " (" << columnNames[column - 1]
              << ") should be " << kind << " but is '" << found << "'; reading stops here and "
              << repeatedRecords(k);
    }
  } else {
    return;
  }
  report.add(name, text, offset, Severity::error, message.str());
}

// Record warnings, at most listedPerKind of each kind, then a note with the
// number not listed.
struct RecordWarnings {
  const std::string& name;
  std::string_view text;
  const WeatherTokenMap& where;
  CheckReport& report;
  enum Kind { sequence, calendar, tminAboveTmax, outOfRange, kinds };
  int seen[kinds] = {};
  std::size_t firstUnlisted[kinds] = {};

  void warn(Kind kind, int record, int column, const std::string& message) {
    const std::size_t offset = where.records[record - 1][column - 1];
    if (++seen[kind] <= listedPerKind) {
      report.add(name, text, offset, Severity::warning,
                 "record " + std::to_string(record) + ": " + message);
    } else if (seen[kind] == listedPerKind + 1) {
      firstUnlisted[kind] = offset;
    }
  }
  void noteUnlisted() {
    static const char* const what[kinds] = {
        "that skip, repeat or go back a day", "whose month and day do not match their day of year",
        "with tmin above tmax", "with a temperature outside -60 to 60 °C"};
    for (int kind = 0; kind < kinds; ++kind) {
      const int unlisted = seen[kind] - listedPerKind;
      if (unlisted > 0)
        report.add(name, text, firstUnlisted[kind], Severity::note,
                   std::to_string(unlisted) + " more records " + what[kind] + " are not listed");
    }
  }
};

void checkRecords(const WeatherFile& file, RecordWarnings& w) {
  const int records = file.recordsRead;
  if (records == 0) return;
  const WeatherDay& first = file.records[0];
  if (first.doy != 1 || first.month != 1 || first.day != 1)
    w.report.add(w.name, w.text, w.where.records[0][0], Severity::warning,
                 "the records start on day of year " + std::to_string(first.doy) + " (month " +
                     std::to_string(first.month) + ", day " + std::to_string(first.day) +
                     "), not on 1 January; the daily series and the output file take record "
                     "numbers for days of year");
  for (int k = 1; k <= records; ++k) {
    const WeatherDay& rec = file.records[k - 1];
    if (k > 1) {
      const WeatherDay& before = file.records[k - 2];
      const bool next = rec.doy == before.doy + 1 ||
                        (rec.doy == 1 && rec.year == before.year + 1 && before.doy >= 365);
      if (!next) {
        const std::string from = std::to_string(before.doy), to = std::to_string(rec.doy);
        w.warn(RecordWarnings::sequence, k, 4,
               rec.doy == before.doy  ? "repeats day of year " + to
               : rec.doy > before.doy ? "skips from day of year " + from + " to " + to
                                      : "goes back from day of year " + from + " to " + to);
      }
    }
    const std::optional<CalendarDate> date = dateOfDayOfYear(rec.year, rec.doy);
    if (!date) {
      w.warn(RecordWarnings::calendar, k, 4,
             "day of year " + std::to_string(rec.doy) + " does not exist in " +
                 std::to_string(rec.year));
    } else if (date->month != rec.month || date->day != rec.day) {
      w.warn(RecordWarnings::calendar, k, 2,
             "month " + std::to_string(rec.month) + ", day " + std::to_string(rec.day) +
                 " is not day of year " + std::to_string(rec.doy) + " of " +
                 std::to_string(rec.year) + ", which is month " + std::to_string(date->month) +
                 ", day " + std::to_string(date->day));
    }
    if (rec.tmin > rec.tmax)
      w.warn(RecordWarnings::tminAboveTmax, k, 7,
             "tmin " + shortest(rec.tmin) + " °C is above tmax " + shortest(rec.tmax) + " °C");
    struct Temperature {
      const char* label;
      double value;
      int column;
    };
    for (const Temperature& t :
         {Temperature{"tmax", rec.tmax, 6}, Temperature{"tmin", rec.tmin, 7}})
      if (!(t.value >= lowestTemperature && t.value <= highestTemperature))
        w.warn(RecordWarnings::outOfRange, k, t.column,
               std::string(t.label) + " " + shortest(t.value) + " °C is outside -60 to 60 °C");
  }
  w.noteUnlisted();
}

}  // namespace

void checkWeatherText(const std::string& name, std::string_view text, CheckReport& report) {
  WeatherFile file;
  WeatherTokenMap where;
  parseWeatherFile(text, file, &where);
  checkReadingStop(name, text, file, report);
  if (file.headerComplete && std::fabs(file.header.latitude) > polarCircle)
    report.add(name, text, where.header[5], Severity::warning,
               "latitude " + shortest(file.header.latitude) +
                   " is poleward of 66.5 degrees: near midsummer and midwinter the day lengths "
                   "are those of polar day (24 h) or polar night (0 h)");
  RecordWarnings warnings{name, text, where, report};
  checkRecords(file, warnings);
}

}  // namespace tarven
