// Checks of a weather file: where its reading stops and why, and records that
// are read as written but are almost surely mistakes.

#include <cmath>
#include <optional>

#include "check/check.h"
#include "io/calendar.h"
#include "report/format.h"

namespace tarven {

namespace {

constexpr double polarCircle = 66.5;         // degrees of latitude
constexpr double lowestTemperature = -60.0;  // degC
constexpr double highestTemperature = 60.0;  // degC
// After 10 warnings of a kind, the rest are only counted: the 11th one's position is kept and a
// single note gives the count.
constexpr int listedPerKind = 10;            // record warnings of one kind listed per file

// Record warnings, at most listedPerKind of each kind, then a note with the
// number not listed.
struct RecordWarnings {
  const std::string& name;
  std::string_view text;
  const WeatherTokenMap& where;
  CheckReport& report;
  // kinds is the number of kinds and sizes the two arrays.
  enum Kind { sequence, calendar, tminAboveTmax, outOfRange, kinds };
  int seen[kinds] = {};
  std::size_t firstUnlisted[kinds] = {};

  void warn(Kind kind, int record, int column, const std::string& message) {
    // record and column count from 1, while where.records is indexed from 0.
    const std::size_t offset = where.records[record - 1][column - 1];
    // With 13 sequence warnings, 10 are listed, the 11th one's offset is saved and the note reads
    // "3 more records that skip, repeat or go back a day are not listed".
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

void checkRecords(const WeatherReading& file, RecordWarnings& w) {
  const int records = file.recordsRead;
  // With no records read there is neither a first day nor a sequence to check.
  if (records == 0) return;
  const WeatherDay& first = file.weather.days[0];
  // This warning goes at the first record's year token and is not counted against the limit.
  if (first.doy != 1 || first.month != 1 || first.day != 1)
    w.report.add(w.name, w.text, w.where.records[0][weatherColumn::year - 1], Severity::warning,
                 "the records start on day of year " + std::to_string(first.doy) + " (month " +
                     std::to_string(first.month) + ", day " + std::to_string(first.day) +
                     "), not on 1 January; the daily series and the output file take record "
                     "numbers for days of year");
  for (int k = 1; k <= records; ++k) {
    const WeatherDay& rec = file.weather.days[k - 1];
    if (k > 1) {
      const WeatherDay& before = file.weather.days[k - 2];
      // Accepts the next day of year, or day 1 of the following year after day 365 or 366; 365
      // followed by 366 passes here, and the calendar check below tests whether 366 exists in that
      // year.
      const bool next = rec.doy == before.doy + 1 ||
                        (rec.doy == 1 && rec.year == before.year + 1 && before.doy >= 365);
      if (!next) {
        const std::string from = std::to_string(before.doy), to = std::to_string(rec.doy);
        w.warn(RecordWarnings::sequence, k, weatherColumn::doy,
               rec.doy == before.doy  ? "repeats day of year " + to
               : rec.doy > before.doy ? "skips from day of year " + from + " to " + to
                                      : "goes back from day of year " + from + " to " + to);
      }
    }
    // No date comes back for a day the year lacks, e.g. day 366 of 2015; otherwise the record's
    // month and day must equal the computed ones.
    const std::optional<CalendarDate> date = dateOfDayOfYear(rec.year, rec.doy);
    if (!date) {
      w.warn(RecordWarnings::calendar, k, weatherColumn::doy,
             "day of year " + std::to_string(rec.doy) + " does not exist in " +
                 std::to_string(rec.year));
    } else if (date->month != rec.month || date->day != rec.day) {
      w.warn(RecordWarnings::calendar, k, weatherColumn::day,
             "month " + std::to_string(rec.month) + ", day " + std::to_string(rec.day) +
                 " is not day of year " + std::to_string(rec.doy) + " of " +
                 std::to_string(rec.year) + ", which is month " + std::to_string(date->month) +
                 ", day " + std::to_string(date->day));
    }
    if (rec.tmin > rec.tmax)
      w.warn(RecordWarnings::tminAboveTmax, k, weatherColumn::tmin,
             "tmin " + shortest(rec.tmin) + " °C is above tmax " + shortest(rec.tmax) + " °C");
    struct Temperature {
      const char* label;
      double value;
      int column;
    };
    for (const Temperature& t : {Temperature{"tmax", rec.tmax, weatherColumn::tmax},
                                 Temperature{"tmin", rec.tmin, weatherColumn::tmin}})
      if (!(t.value >= lowestTemperature && t.value <= highestTemperature))
        w.warn(RecordWarnings::outOfRange, k, t.column,
               std::string(t.label) + " " + shortest(t.value) + " °C is outside -60 to 60 °C");
  }
  // The notes come after all records so that their counts are complete.
  w.noteUnlisted();
}

}  // namespace

WeatherReading checkWeatherText(const std::string& name, std::string_view text,
                                CheckReport& report) {
  WeatherReading file;
  WeatherTokenMap where;
  // where gets the offset of each header and record token, which the warnings use as their
  // positions.
  parseWeatherFile(text, file, &where);
  if (std::optional<Diagnostic> stop = readingStopDiagnostic(name, text, file))
    report.diagnostics.push_back(std::move(*stop));
  // The latitude is used only when the header was read in full; fabs covers both hemispheres, and
  // exactly 66.5 does not warn.
  if (file.headerComplete && std::fabs(file.weather.header.latitude) > polarCircle)
    report.add(name, text, where.header[weatherLatitudeToken - 1], Severity::warning,
               "latitude " + shortest(file.weather.header.latitude) +
                   " is poleward of 66.5 degrees: near midsummer and midwinter the day lengths "
                   "are those of polar day (24 h) or polar night (0 h)");
  // A fresh RecordWarnings per file, so the limit of 10 per kind applies to each file on its own.
  RecordWarnings warnings{name, text, where, report};
  checkRecords(file, warnings);
  return file;
}

}  // namespace tarven
