/*
 * Renders one run's results in two ways. outputFileText builds the whole output file in one
 * TextBuilder string, and writeOutputFile sends it with a single write. printConsoleSummary writes
 * the summary through ConsoleRow, which sends and flushes each row as it finishes. Both take day
 * numbers from reportedDoy and reportedDayOfRecord and print dates as month/day/year. Whether a
 * planting date was given decides if the planting rows appear, and also the hypocotyl section of
 * the file.
 */
#include "report/report.h"

#include <cstdio>
#include <utility>

#include "report/text.h"

namespace tarven {

// The fields are wrapped into range with a double modulo, so a tm_wday of -1 picks "Sat" and a
// tm_mon of 13 picks "Feb" rather than indexing outside the arrays. The year is summed as long
// long so a large tm_year cannot overflow.
std::string asctimeText(const std::tm& t) {
  static constexpr const char* weekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  // %3d right-aligns the day in three columns as asctime does, so 7 October gives "Oct  7", and
  // %.2d pads the clock fields to two digits.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n",
                weekdays[((t.tm_wday % 7) + 7) % 7], months[((t.tm_mon % 12) + 12) % 12], t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, 1900LL + t.tm_year);
  return text;
}

namespace {

// 52 characters, the width of the padded title lines of the file banner.
const std::string asterisks(52, '*');

// The days of a report table that lie within the daily series (0 to 365).
struct DayRange {
  long long first, last;
};
// Clamps the first day up to 0 and the last down to seasonRecords, so the table loops only index
// inside the series. When first ends up past last, for example a radicle day beyond the series,
// the loop writes no rows.
DayRange withinSeries(long long first, long long last) {
  return {first < 0 ? 0 : first, last > seasonRecords ? seasonRecords : last};
}

struct Date {
  int month, day, year;
};
// Unpadded month/day/year, e.g. 5/9/2007.
TextBuilder& operator<<(TextBuilder& to, Date date) {
  return to << date.month << '/' << date.day << '/' << date.year;
}

void writeFileStage(TextBuilder& file, const char* label, int doy, Date date) {
  file << label << '\t' << doy << '\t' << date << '\n';
}

// The day printed comes from reportedDoy, not straight from s.doy; the date comes from the stage's
// own fields.
void writeFileStage(TextBuilder& file, const char* label, const Season& season,
                    const StageDate& s) {
  writeFileStage(file, label, reportedDoy(season, s), {s.month, s.day, s.year});
}

}  // namespace

std::string outputFileText(const std::string& inputFileName, const RunInput& in,
                           const Season& season, const std::tm& now) {
  const StageCalendar& cal = season.calendar;
  // This flag decides the Sim. Start line, the planting-depth line, the planting row and the whole
  // emergence section.
  const bool planting = dateGiven(cal.planting);
  // the whole file is built first, to be written at once
  TextBuilder file;

  file << asterisks << '\n'
       << "                    TARVEN V 2.0                    \n"
       << "       TARVEN VERSION 2.0                           \n"
       << "                    O U T P U T                     \n"
       << asterisks << '\n'
       << asctimeText(now) << '\n'
       << "Input File           :\t" << inputFileName << '\n'
       << "Weather File         :\t" << in.weatherFile << '\n'
       << "Site                 :\t" << season.header.site << '\n'
       << "Latitude             :\t" << Fixed{season.header.latitude, 2} << '\n'
       << "Cultivar Name        :\t" << in.cultivarName << '\n'
       << "Maturity Group       :\t" << Fixed{in.maturityGroup, 1} << '\n'
       << "Year                 :\t" << cal.emergence.year << '\n';
  if (planting) {
    file << "Sim. Start           :\tPlanting\n"
         << "Planting_Depth_(cm)  :\t" << Fixed{in.plantingDepth, 1} << '\n';
  } else {
    file << "Sim. Start           :\tEmergence\n";
  }

  file << "\nMAIN_STAGES           \tDOY\tDate (MO/DD/YYY)\n";
  if (planting) {
    // Written by hand: its label is 24 characters with no tab before the day, unlike the
    // writeFileStage rows.
    const StageDate& p = cal.planting;
    file << "Planting                " << reportedDoy(season, p) << '\t'
         << Date{p.month, p.day, p.year} << '\n';
  }
  writeFileStage(file, "Emergence            ", season, cal.emergence);
  writeFileStage(file, "Unifoliate           ", season, cal.unifoliate);
  writeFileStage(file, "R1 (First flower)   ", season, cal.r1);
  writeFileStage(file, "R3.5 (Mid. pod )     ", season, cal.r35);
  writeFileStage(file, "R5 (Beg. Seed)       ", season, cal.r5);
  writeFileStage(file, "R7 (Phys. Mat.)      ", season, cal.r7);

  if (planting) {
    const StageDate& r = cal.radicle;
    file << "\n\nEMERGENCE_SIMULATION\n"
         << "\nRadicle_Appereance:\n"
         << "DOY\tMO\tDA\tYR\n"
         << reportedDoy(season, r) << '\t' << r.month << '\t' << r.day << '\t' << r.year << '\n'
         << "\nHypocotyl_Elongation:\n"
         << "DOY\tHCLength_(cm)\n";
    // Hypocotyl rows run from the radicle day to two days past emergence. Radicle on 130 and
    // emergence on 136 give days 130 to 138. 2LL keeps the sum in long long.
    const DayRange days = withinSeries(r.doy, cal.emergence.doy + 2LL);
    for (long long d = days.first; d <= days.last; ++d)
      file << reportedDayOfRecord(season, d) << '\t' << Fixed{season.hcLengthSeries[d], 1} << '\n';
  }

  file << "\n\nV-STAGE_SIMULATION\n"
       << "\nDOY\tV-Stage\n";
  const DayRange days = withinSeries(cal.emergence.doy, cal.r7.doy);
  for (long long d = days.first; d <= days.last; ++d) {
    // Only days with a positive V-stage are listed; before any node has appeared the series holds
    // 0.
    if (season.vStageSeries[d] > 0)
      file << reportedDayOfRecord(season, d) << '\t' << Fixed{season.vStageSeries[d], 2} << '\n';
  }
  // The builder ends here, so its string is moved out rather than copied.
  return std::move(file.text);
}

void writeOutputFile(std::ostream& out, const std::string& inputFileName, const RunInput& input,
                     const Season& season, const std::tm& now) {
  const std::string text = outputFileText(inputFileName, input, season, now);
  // The whole text goes out in one write; the stream's state is not checked here.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

const std::string hyphens(56, '-');

void printStage(std::ostream& out, const char* label, int doy, Date date) {
  // The day and the date are separated by ten spaces; ConsoleRow adds the line end and flushes
  // when the row is destroyed.
  ConsoleRow(out) << label << doy << "          " << date;
}

void printStage(std::ostream& out, const char* label, const Season& season, const StageDate& s) {
  printStage(out, label, reportedDoy(season, s), {s.month, s.day, s.year});
}

}  // namespace

void printConsoleSummary(std::ostream& out, const std::string& inputFileName, const RunInput& in,
                         const Season& season, const std::tm& now) {
  const StageCalendar& cal = season.calendar;
  const bool planting = dateGiven(cal.planting);

  // An empty row still writes its line end, so this prints a blank line.
  ConsoleRow(out) << "";
  ConsoleRow(out) << asctimeText(now);
  ConsoleRow(out) << "Input File     : \t" << inputFileName;
  ConsoleRow(out) << "Weather File   :\t" << in.weatherFile;
  // The file name is shown whenever outputSwitch is 1, whether or not the file was actually
  // written.
  ConsoleRow(out) << "Output File    : \t" << (in.outputSwitch == 1 ? in.outputFile : "NONE");
  ConsoleRow(out) << "Site           : \t" << season.header.site;
  ConsoleRow(out) << "Latitude       : \t" << Fixed{season.header.latitude, 2};
  ConsoleRow(out) << "Cultivar Name  : \t" << in.cultivarName;
  ConsoleRow(out) << "Maturity Group : \t" << Fixed{in.maturityGroup, 1};
  ConsoleRow(out) << "Year           : \t" << cal.emergence.year;
  if (planting) {
    ConsoleRow(out) << "Sim. Start     : \tPlanting";
    ConsoleRow(out) << "Planting_Depth :\t" << Fixed{in.plantingDepth, 1} << " cm";
  } else {
    ConsoleRow(out) << "Sim. Start     : \tEmergence";
  }
  // The two leading line ends put blank lines before the heading within this one row.
  ConsoleRow(out) << "\n\nSoybean Development:";
  ConsoleRow(out) << hyphens;
  ConsoleRow(out) << "Stage              "
                  << " Day of Year   "
                  << "  Date (MO/DD/YYY)";
  ConsoleRow(out) << hyphens;
  if (planting) printStage(out, "Planting               ", season, cal.planting);
  printStage(out, "Emergence              ", season, cal.emergence);
  printStage(out, "Unifoliate             ", season, cal.unifoliate);
  printStage(out, "R1 (First flower)      ", season, cal.r1);
  printStage(out, "R3.5 (Mid. pod elong.) ", season, cal.r35);
  printStage(out, "R5 (Beg. seed)         ", season, cal.r5);
  printStage(out, "R7 (Phys. mat.)        ", season, cal.r7);
  ConsoleRow(out) << hyphens;
  ConsoleRow(out) << "\nSee output file (.out) for detail V-Stage Simulation";
  ConsoleRow(out) << "";
  ConsoleRow(out) << "";
}

}  // namespace tarven
