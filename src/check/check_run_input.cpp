// Checks of a run input file: where its reading stops and why, and values
// that are read as written but are almost surely mistakes.

#include <cstring>
#include <sstream>

#include "check/check.h"
#include "io/fields.h"
#include "model/parameters.h"
#include "model/phenology.h"
#include "report/format.h"

namespace tarven {

namespace {

// The number of values a run input holds; field indices run from 0 to 65, and spans, fieldsRead
// and runInputFields all use them.
constexpr int runInputValues = 66;

// Field index of a name, found by comparing it with each entry of runInputFields in turn.
int field(const char* name) {
  for (int i = 0; i < runInputValues; ++i)
    if (std::strcmp(runInputFields[i].name, name) == 0) return i;
  return runInputValues;  // not reached: every name used below is a field
}

// A computed value for a message, to six significant digits (18 x 0.6 reads
// 10.8, not 10.799999999999999).
std::string brief(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Word fields are the only kind that is not a number; whole-number fields are also the only ones
// whose glued dot is reported as a fraction.
bool isWholeNumberField(int i) { return runInputFieldKind(i) == FieldKind::whole; }
bool isNumberField(int i) { return runInputFieldKind(i) != FieldKind::word; }

// The checks of one file: its text, what was read and where.
struct RunInputCheck {
  // The struct only refers to the caller's name, text, input, reading and report, so it must not
  // outlive them.
  const std::string& name;
  std::string_view text;
  const RunInput& in;
  const RunInputReading& reading;
  CheckReport& report;

  // fieldsRead counts the fields read from the start, so a field counts as read exactly when its
  // index is below it; each check skips fields past the stop, whose values did not come from the
  // file.
  bool wasRead(int i) const { return i < reading.fieldsRead; }
  bool allRead(std::initializer_list<const char*> names) const {
    for (const char* n : names)
      if (!wasRead(field(n))) return false;
    return true;
  }
  // Diagnostics point at the first byte of the field's token, from the spans the reader recorded.
  void at(int i, Severity severity, const std::string& message) const {
    report.add(name, text, reading.spans[i].begin, severity, message);
  }
  void warnAt(const char* fieldName, const std::string& message) const {
    at(field(fieldName), Severity::warning, message);
  }
};

void checkReadingStop(const RunInputCheck& c) {
  // A diagnostic comes back only when reading stopped early; it is appended already positioned,
  // without going through add.
  if (std::optional<Diagnostic> stop = readingStopDiagnostic(c.name, c.text, c.reading))
    c.report.diagnostics.push_back(std::move(*stop));
}

// A number with text glued to it: the text is read as the next token.
void checkGluedText(const RunInputCheck& c) {
  for (int i = 0; i < c.reading.fieldsRead; ++i) {
    if (!isNumberField(i)) continue;
    const TokenSpan& s = c.reading.spans[i];
    // A token that ends at the end of the text or before a blank is complete; otherwise the
    // character after its span starts the next token, e.g. if 12.5 is written in a whole-number
    // field and the span covers only 12, '.5' is named as the next token.
    if (s.end >= c.text.size() || isBlank(c.text[s.end])) continue;
    const std::string written(wordAt(c.text, s.begin));
    const std::string read(c.text.substr(s.begin, s.end - s.begin));
    const std::string rest(wordAt(c.text, s.end));
    const char* name = runInputFields[i].name;
    // A dot right after a whole-number field's digits gets the fraction wording; any other glued
    // character gets the general message.
    if (isWholeNumberField(i) && c.text[s.end] == '.') {
      c.at(i, Severity::warning,
           std::string("whole-number field ") + name + " is written with a fraction, '" + written +
               "': it reads as " + read + " and '" + rest + "' is taken as the next token");
    } else {
      c.at(i, Severity::warning,
           std::string(name) + " is written '" + written + "': it reads as " + read + " and '" +
               rest + "' is taken as the next token");
    }
  }
}

void checkSwitches(const RunInputCheck& c) {
  const RunInput& in = c.in;
  if (c.wasRead(field("stemType")) && in.stemType != 1 && in.stemType != 2)
    c.warnAt("stemType", "stemType is " + std::to_string(in.stemType) +
                             "; only 1 and 2 are stem termination types, and the defaults and "
                             "the decline of node appearance depend on it");
  struct Switch {
    const char* name;
    int value;
    const char* effect;
  };
  // Each switch is paired with what a value other than 0 or 1 does, for its message; the R0 switch
  // has no effect.
  for (const Switch& s :
       {Switch{"photoSwitchR0", in.photoSwitchR0, "it is not used"},
        Switch{"photoSwitchR5", in.photoSwitchR5, "any other value stops the R1 to R5 phase"},
        Switch{"photoSwitchR7", in.photoSwitchR7, "any other value stops the R1 to R7 phase"}}) {
    if (c.wasRead(field(s.name)) && s.value != 0 && s.value != 1)
      c.warnAt(s.name, std::string(s.name) + " is " + std::to_string(s.value) +
                           "; a photoperiod switch is 0 (off) or 1 (on), and " + s.effect);
  }
  // Accepts -99 (not given), -88 (S3) and any value of 0 or more, so e.g. -1 or -50 is warned
  // about.
  if (c.wasRead(field("paramOption")) &&
      !(in.paramOption == notGiven || in.paramOption == s3Option || in.paramOption >= 0))
    c.warnAt("paramOption", "paramOption " + shortest(in.paramOption) +
                                " names no option (-99 default, -88 S3, 0 or more maturity-group "
                                "table): the photoperiod thresholds stay 0");
}

void checkCardinalTemperatures(const RunInputCheck& c) {
  struct Phase {
    const char* label;
    const char *tmin, *topt, *tmax;
    double RunInput::*min;
    double RunInput::*opt;
    double RunInput::*max;
  };
  using R = RunInput;
  // Member pointers let one loop read each phase's three temperatures, with the field names used
  // both for wasRead and for the message.
  static const Phase phases[] = {
      {"emergence to unifoliate", "TminUnif", "ToptUnif", "TmaxUnif", &R::TminUnif, &R::ToptUnif,
       &R::TmaxUnif},
      {"node appearance", "TminNode", "ToptNode", "TmaxNode", &R::TminNode, &R::ToptNode,
       &R::TmaxNode},
      {"R0 to R1", "TminR1", "ToptR1", "TmaxR1", &R::TminR1, &R::ToptR1, &R::TmaxR1},
      {"R1 to R5", "TminR5", "ToptR5", "TmaxR5", &R::TminR5, &R::ToptR5, &R::TmaxR5},
      {"R1 to R7", "TminR7", "ToptR7", "TmaxR7", &R::TminR7, &R::ToptR7, &R::TmaxR7},
  };
  for (const Phase& p : phases) {
    // A phase is checked only when all three values were read, so a value is never compared with a
    // reset one.
    if (!c.allRead({p.tmin, p.topt, p.tmax})) continue;
    const double tmin = c.in.*p.min, topt = c.in.*p.opt, tmax = c.in.*p.max;
    // The order must be strict: equal values, e.g. Topt 30 and Tmax 30, warn too; the warning goes
    // at the phase's Tmin.
    if (tmin < topt && topt < tmax) continue;
    c.warnAt(p.tmin, std::string("the cardinal temperatures of ") + p.label + " (" + p.tmin + " " +
                         shortest(tmin) + ", " + p.topt + " " + shortest(topt) + ", " + p.tmax +
                         " " + shortest(tmax) + ") are not in the order Tmin < Topt < Tmax");
  }
}

// Factors that parameter completion leaves at -99, and -99 values that it
// multiplies in as they stand.
void checkFactorsLeftNotGiven(const RunInputCheck& c) {
  // Completion depends on paramOption, so without it the defaults cannot be known; the messages
  // completeParameters produces are dropped, since only the completed values are looked at.
  if (!c.wasRead(field("paramOption"))) return;
  ParameterMessages discarded;
  const ModelParameters completed = completeParameters(c.in, discarded);
  struct Factor {
    const char* name;
    double ModelParameters::*value;
    const char* phase;
  };
  using P = ModelParameters;
  for (const Factor& f :
       {Factor{"UnifFactor", &P::UnifFactor, "emergence to unifoliate"},
        Factor{"R1Factor", &P::R1Factor, "R0 to R1"}, Factor{"R5Factor", &P::R5Factor, "R1 to R5"},
        Factor{"R7Factor", &P::R7Factor, "R1 to R7"}}) {
    // A factor still -99 after completion had no default for this stemType and paramOption.
    if (completed.*f.value != notGiven) continue;
    c.warnAt(f.name, std::string(f.name) + " is -99 and gets no default for stemType " +
                         std::to_string(c.in.stemType) + " under paramOption " +
                         shortest(c.in.paramOption) + ": the " + f.phase +
                         " rate is multiplied by -99");
  }
  const RunInput& in = c.in;
  // This one is tested on the raw input, not on the completed parameters, for the maturity-group
  // table option (paramOption 0 or more).
  if (in.paramOption >= 0 && in.R0RmaxFactor == notGiven)
    c.warnAt("R0RmaxFactor",
             "R0RmaxFactor is -99, which the maturity-group table option uses as it stands: "
             "R0Rmax becomes -99 x R0RmaxBase");
  // The photoperiod pairs are checked only in S3 mode (-88).
  if (in.paramOption != s3Option) return;
  struct Calibration {
    const char* given;
    double RunInput::*pcrFactor;
    const char* popt;
    double RunInput::*poptFactor;
    const char* phase;
  };
  using R = RunInput;
  for (const Calibration& k :
       {Calibration{"PcrR5Factor", &R::PcrR5Factor, "PoptR5Factor", &R::PoptR5Factor, "R1 to R5"},
        Calibration{"PcrR7Factor", &R::PcrR7Factor, "PoptR7Factor", &R::PoptR7Factor,
                    "R1 to R7"}}) {
    // A -99 Pcr factor means the pair is derived, so there is nothing given to check.
    if (in.*k.pcrFactor == notGiven) continue;  // S3 generalization: the pair is derived
    if (in.*k.poptFactor == notGiven)
      c.warnAt(k.popt, std::string(k.popt) + " is -99, which S3 calibration mode (" + k.given +
                           " given) multiplies in as it stands");
    const double popt = in.PoptBase * (in.*k.poptFactor);
    const double pcr = in.PcrBase * (in.*k.pcrFactor);
    // The negated test also warns on NaN; e.g. PoptBase 14 x 1 = 14 h and PcrBase 12 x 1.1 = 13.2
    // h give 14 < 13.2 false, so it warns.
    if (!(popt < pcr))
      c.warnAt(k.given, std::string("the given photoperiods of ") + k.phase + " are not in the " +
                            "order optimum < critical: PoptBase x " + k.popt + " = " + brief(popt) +
                            " h, PcrBase x " + k.given + " = " + brief(pcr) +
                            " h; the phase stops from the optimum on");
  }
}

void checkDates(const RunInputCheck& c) {
  const RunInput& in = c.in;
  for (const char* name : {"plantingDoy", "emergenceDoy"}) {
    // The two names differ in their first letter, which picks the member to test.
    const int doy = name[0] == 'p' ? in.plantingDoy : in.emergenceDoy;
    // -99 means not given and is skipped; 366 is warned about too, even in a leap year.
    if (c.wasRead(field(name)) && doy != -99 && (doy < 1 || doy > 365))
      c.warnAt(name, std::string(name) + " " + std::to_string(doy) +
                         " is outside the days of year 1 to 365");
  }
  // Tested only once emergenceDay was read; then neither the planting date nor the emergence date
  // counts as given.
  if (c.wasRead(field("emergenceDay")) && !dateGiven(givenPlanting(in)) &&
      !dateGiven(givenEmergence(in)))
    c.warnAt("plantingDoy",
             "neither a planting date nor an emergence date is given (all six are -99)");
}

}  // namespace

// The text is read once, then every check runs on that reading; checks skip fields past the stop,
// so all of them run even on a partial file, and their diagnostics are added in check order, not
// file order.
CheckedRunInput checkRunInputText(const std::string& name, std::string_view text,
                                  CheckReport& report) {
  CheckedRunInput checked;
  checked.reading = readRunInput(text, checked.input);
  const RunInputCheck c{name, text, checked.input, checked.reading, report};
  checkReadingStop(c);
  checkGluedText(c);
  checkDates(c);
  checkSwitches(c);
  checkCardinalTemperatures(c);
  checkFactorsLeftNotGiven(c);
  return checked;
}

namespace {

// Uses whichever parts are not -99: doy 120, month 4, day 30 gives "day of year 120 or month 4,
// day 30"; a month without a day is left out, and all -99 gives an empty string.
std::string describeDate(int doy, int month, int day) {
  std::string text;
  if (doy != -99) text = "day of year " + std::to_string(doy);
  if (month != -99 && day != -99) {
    if (!text.empty()) text += " or ";
    text += "month " + std::to_string(month) + ", day " + std::to_string(day);
  }
  return text;
}

// Whether a lookup finds a record: the record's day of year, or its month and
// day, equal the given ones (as the planting and emergence lookups match).
bool anyRecordMatches(const WeatherReading& weather, const StageDate& date) {
  // A linear scan over every record; an empty series matches nothing.
  for (const WeatherDay& rec : weather.weather.days)
    if (recordMatches(rec, date)) return true;
  return false;
}

}  // namespace

void checkDatesAgainstWeather(const std::string& name, std::string_view text,
                              const CheckedRunInput& run, const WeatherReading& weather,
                              CheckReport& report) {
  const RunInput& in = run.input;
  const RunInputReading& r = run.reading;
  const RunInputCheck c{name, text, in, r, report};
  // Dates are compared only once emergenceDay was read, as in checkDates.
  if (!c.wasRead(field("emergenceDay"))) return;
  const std::string wx = "'" + in.weatherFile + "'";
  // Planting comes first: the emergence date is looked up only when no planting date is given.
  if (dateGiven(givenPlanting(in))) {
    if (!anyRecordMatches(weather, givenPlanting(in)))
      c.warnAt(in.plantingDoy != -99 ? "plantingDoy" : "plantingMonth",
               "no record of " + wx + " has the planting date (" +
                   describeDate(in.plantingDoy, in.plantingMonth, in.plantingDay) + ")");
  } else if (dateGiven(givenEmergence(in))) {
    if (!anyRecordMatches(weather, givenEmergence(in)))
      c.warnAt(in.emergenceDoy != -99 ? "emergenceDoy" : "emergenceMonth",
               "no record of " + wx + " has the emergence date (" +
                   describeDate(in.emergenceDoy, in.emergenceMonth, in.emergenceDay) + ")");
  }
}

namespace {

// The stages as the console summary names them.
const char* const stageLabels[stageFields.size()] = {
    "planting", "radicle appearance", "emergence", "V0", "unifoliate", "R0", "R1", "R3.5", "R5",
    "R7"};

// "12/31/2015 (day 365)": a stage date as the console summary writes it.
std::string describeStage(const StageDate& date) {
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year) + " (day " + std::to_string(date.doy) + ")";
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  // {"R5", "R7"} gives "R5 and R7"; {"a", "b", "c"} gives "a, b and c"; an empty list gives "".
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

void checkStagesInWeather(const std::string& name, std::string_view text,
                          const CheckedRunInput& run, const WeatherReading& weather,
                          CheckReport& report) {
  // a run input read in part would give warnings about its reset values
  if (run.reading.stopToken != 0) return;
  const RunInput& in = run.input;
  // The model runs over the whole series read, so the statuses reflect exactly that weather.
  const SimulatedRun simulated = simulateRun(in, weather.weather);
  const StageStatuses statuses = stageStatuses(in, simulated);
  const StageCalendar& cal = simulated.season.calendar;
  const std::string inWeather = "in the weather of '" + in.weatherFile + "', ";
  const std::size_t at = run.reading.spans[0].begin;  // the weather file's name
  // Index of radicle appearance in stageFields and stageLabels.
  constexpr int radicle = 1;

  std::vector<std::string> notReached, beforeStart;
  int firstBeforeStart = -1;
  // One pass sorts the stages into the two lists in stage order and remembers the first stage
  // dated before its start.
  for (int i = 0; i < static_cast<int>(stageFields.size()); ++i) {
    if (statuses[i] == StageStatus::notReached) notReached.push_back(stageLabels[i]);
    if (statuses[i] != StageStatus::beforeStart) continue;
    beforeStart.push_back(stageLabels[i]);
    if (firstBeforeStart < 0) firstBeforeStart = i;
  }
  if (!notReached.empty()) {
    const bool one = notReached.size() == 1;
    const WeatherDay& last = weather.weather.days.back();
    // Radicle appearance is dated a day after the last record, so the wording depends on whether
    // it is among the stages not reached.
    const bool radicleToo = statuses[radicle] == StageStatus::notReached;
    std::string message =
        inWeather + listed(notReached) + (one ? " is" : " are") +
        " not reached by the last record, " +
        describeStage({last.doy, last.month, last.day, last.year}) + "; the program dates " +
        (one ? "it" : "them") +
        (one && radicleToo ? " on the day after that record" : " on that record") + " all the same";
    if (radicleToo && !one) message += " (radicle appearance on the day after)";
    report.add(name, text, at, Severity::warning, message);
  }
  if (!beforeStart.empty()) {
    // the first such stage says why; the stages after it are counted from it
    const int root = firstBeforeStart;
    const StageDate& date = cal.*stageFields[root].date;
    const std::string rootDated = std::string(stageLabels[root]) + " on " + describeStage(date);
    // phaseStart gives the index of the stage the phase starts from, or a negative number when
    // there is none, in which case start stays null.
    const int from = phaseStart(in, root);
    const StageDate* start = from >= 0 ? &(cal.*stageFields[from].date) : nullptr;
    // False when the other stage has no date (year 0); otherwise years are compared first, then
    // days of year.
    const auto comesBefore = [&](const StageDate& other) {
      return other.year != 0 &&
             (date.year != other.year ? date.year < other.year : date.doy < other.doy);
    };
    std::string why;
    // Reasons are tried in order: the start stage has no date, the stage precedes its start, it
    // precedes planting; emergence is the remaining case and is not tested.
    if (start && start->year == 0)
      why = std::string(stageLabels[from]) + " has no date, so " + stageLabels[root] +
            " is counted from the first record";
    else if (start && comesBefore(*start))
      why = rootDated + " comes before " + stageLabels[from] + " on " + describeStage(*start) +
            ", where its phase starts";
    else if (comesBefore(cal.planting))
      why = rootDated + " comes before planting on " + describeStage(cal.planting);
    else
      why = rootDated + " comes before emergence on " + describeStage(cal.emergence);
    const bool one = beforeStart.size() == 1;
    // One warning covers every such stage and sits at the weather file's name, like the one above.
    report.add(name, text, at, Severity::warning,
               inWeather + listed(beforeStart) + (one ? " is" : " are") +
                   " dated before the start of " + (one ? "its phase" : "their phases") + " (" +
                   why + "); " +
                   (one ? "the date the program gives it is not its own"
                        : "the dates the program gives them are not theirs"));
  }
}

}  // namespace tarven
