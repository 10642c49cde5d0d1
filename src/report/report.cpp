#include "report/report.h"

#include <cstdio>
#include <iomanip>

namespace tarven {

std::string asctimeText(const std::tm& t) {
  static constexpr const char* weekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n",
                weekdays[((t.tm_wday % 7) + 7) % 7], months[((t.tm_mon % 12) + 12) % 12],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900LL + t.tm_year);
  return text;
}

namespace {

const std::string asterisks(52, '*');

// The days of a report table that lie within the daily series (0 to 365).
struct DayRange {
  long long first, last;
};
DayRange withinSeries(long long first, long long last) {
  return {first < 0 ? 0 : first, last > seasonRecords ? seasonRecords : last};
}

void writeDate(std::ostream& out, int month, int day, int year) {
  out << month << '/' << day << '/' << year;
}

void writeFileStage(std::ostream& out, const char* label, int doy, int month, int day, int year) {
  out << label << '\t' << doy << '\t';
  writeDate(out, month, day, year);
  out << '\n';
}

void writeFileStage(std::ostream& out, const char* label, const StageDate& s) {
  writeFileStage(out, label, s.doy, s.month, s.day, s.year);
}

}  // namespace

void writeOutputFile(std::ostream& out, const RunResult& run, const std::tm& now) {
  const RunInput& in = run.input;
  const Season& season = run.season;
  const StageCalendar& cal = season.calendar;
  const bool planting = plantingGiven(in);
  out.setf(std::ios::fixed, std::ios::floatfield);
  out.setf(std::ios::showpoint);

  out << asterisks << '\n'
      << "                    TARVEN V 2.0                    \n"
      << "       TARVEN VERSION 2.0                           \n"
      << "                    O U T P U T                     \n"
      << asterisks << '\n'
      << asctimeText(now) << '\n'
      << "Input File           :\t" << run.inputFileName << '\n'
      << "Weather File         :\t" << in.weatherFile << '\n'
      << "Site                 :\t" << season.header.site << '\n'
      << "Latitude             :\t" << std::setprecision(2) << season.header.latitude << '\n'
      << std::setprecision(1)
      << "Cultivar Name        :\t" << in.cultivarName << '\n'
      << "Maturity Group       :\t" << in.maturityGroup << '\n'
      << "Year                 :\t" << cal.emergenceYear << '\n';
  if (planting) {
    out << "Sim. Start           :\tPlanting\n"
        << "Planting_Depth_(cm)  :\t" << in.plantingDepth << '\n';
  } else {
    out << "Sim. Start           :\tEmergence\n";
  }

  out << "\nMAIN_STAGES           \tDOY\tDate (MO/DD/YYY)\n";
  if (planting) {
    out << "Planting                " << in.plantingDoy << '\t';
    writeDate(out, in.plantingMonth, in.plantingDay, cal.plantingYear);
    out << '\n';
  }
  writeFileStage(out, "Emergence            ", in.emergenceDoy, in.emergenceMonth, in.emergenceDay,
                 cal.emergenceYear);
  writeFileStage(out, "Unifoliate           ", cal.unifoliate);
  writeFileStage(out, "R1 (First flower)   ", cal.r1);
  writeFileStage(out, "R3.5 (Mid. pod )     ", cal.r35);
  writeFileStage(out, "R5 (Beg. Seed)       ", cal.r5);
  writeFileStage(out, "R7 (Phys. Mat.)      ", cal.r7);

  if (planting) {
    const StageDate& r = cal.radicle;
    out << "\n\nEMERGENCE_SIMULATION\n"
        << "\nRadicle_Appereance:\n"
        << "DOY\tMO\tDA\tYR\n"
        << r.doy << '\t' << r.month << '\t' << r.day << '\t' << r.year << '\n'
        << "\nHypocotyl_Elongation:\n"
        << "DOY\tHCLength_(cm)\n";
    const DayRange days = withinSeries(r.doy, in.emergenceDoy + 2LL);
    for (long long d = days.first; d <= days.last; ++d)
      out << d << '\t' << season.hcLengthSeries[d] << '\n';
  }

  out << "\n\nV-STAGE_SIMULATION\n"
      << "\nDOY\tV-Stage\n";
  const DayRange days = withinSeries(in.emergenceDoy, cal.r7.doy);
  for (long long d = days.first; d <= days.last; ++d) {
    if (season.vStageSeries[d] > 0)
      out << d << '\t' << std::setprecision(2) << season.vStageSeries[d] << '\n';
  }
}

namespace {

const std::string hyphens(56, '-');

void printStage(std::ostream& out, const char* label, int doy, int month, int day, int year) {
  out << label << doy << "          ";
  writeDate(out, month, day, year);
  out << std::endl;
}

void printStage(std::ostream& out, const char* label, const StageDate& s) {
  printStage(out, label, s.doy, s.month, s.day, s.year);
}

}  // namespace

void printConsoleSummary(std::ostream& out, const RunResult& run, const std::tm& now) {
  const RunInput& in = run.input;
  const Season& season = run.season;
  const StageCalendar& cal = season.calendar;
  const bool planting = plantingGiven(in);

  out << std::endl;
  out << asctimeText(now) << std::endl;
  out << "Input File     : \t" << run.inputFileName << std::endl;
  out << "Weather File   :\t" << in.weatherFile << std::endl;
  out << "Output File    : \t" << (in.outputSwitch == 1 ? in.outputFile : std::string("NONE"))
      << std::endl;
  out << "Site           : \t" << season.header.site << std::endl;
  out << "Latitude       : \t" << std::setprecision(2) << season.header.latitude << std::endl;
  out << std::setprecision(1);
  out << "Cultivar Name  : \t" << in.cultivarName << std::endl;
  out << "Maturity Group : \t" << in.maturityGroup << std::endl;
  out << "Year           : \t" << cal.emergenceYear << std::endl;
  if (planting) {
    out << "Sim. Start     : \tPlanting" << std::endl;
    out << "Planting_Depth :\t" << in.plantingDepth << " cm" << std::endl;
  } else {
    out << "Sim. Start     : \tEmergence" << std::endl;
  }
  out << "\n\nSoybean Development:" << std::endl;
  out << hyphens << std::endl;
  out << "Stage              " << " Day of Year   " << "  Date (MO/DD/YYY)" << std::endl;
  out << hyphens << std::endl;
  if (planting)
    printStage(out, "Planting               ", in.plantingDoy, in.plantingMonth, in.plantingDay,
               cal.plantingYear);
  printStage(out, "Emergence              ", in.emergenceDoy, in.emergenceMonth, in.emergenceDay,
             cal.emergenceYear);
  printStage(out, "Unifoliate             ", cal.unifoliate);
  printStage(out, "R1 (First flower)      ", cal.r1);
  printStage(out, "R3.5 (Mid. pod elong.) ", cal.r35);
  printStage(out, "R5 (Beg. seed)         ", cal.r5);
  printStage(out, "R7 (Phys. mat.)        ", cal.r7);
  out << hyphens << std::endl;
  out << "\nSee output file (.out) for detail V-Stage Simulation" << std::endl;
  out << std::endl;
  out << std::endl;
}

}  // namespace tarven
