/*
 * Runs the console dialogue: a banner and start prompt, then one pass over the run list for each
 * "1", until "0" or the end of input. runList opens the list and hands each entry to doRun, with
 * one weather cache and one list of kept files for the whole pass. runProgram checks the output
 * stream after each step and returns 1 as soon as it fails.
 */
#include "app/driver.h"

#include <string>
#include <string_view>
#include <vector>

#include "io/run_list.h"
#include "io/weather.h"
#include "run/messages.h"

namespace tarven {

namespace {

// std::endl flushes every line, so prompts show before input is read.
void line(std::ostream& out, std::string_view text) { out << text << std::endl; }

void printBanner(std::ostream& out) {
  line(out, "****************************************************");
  line(out, "               TARVEN V 2.0                         ");
  line(out, "   TARVEN VERSION 2.0                               ");
  line(out, "     Dept. of Kellivar                              ");
  line(out, "      University of Orvanne                         ");
  line(out, "****************************************************");
}

enum class Answer { start, quit };

// Reads answer words until one is "1" or "0". Before the first read nothing
// is printed; after it, one empty line; every later word that is no answer
// brings the two-line request again. The end of input counts as "0".
Answer askAgainUntilAnswered(Console console, const char* request) {
  std::string word;
  // Input that ends before any word quits, with nothing printed.
  if (!(console.in >> word)) return Answer::quit;
  line(console.out, "");
  // Any word other than "0" or "1", e.g. "yes", brings the request again.
  while (word != "0" && word != "1") {
    line(console.out, "Please enter your input again");
    line(console.out, request);
    if (!(console.in >> word)) return Answer::quit;
  }
  return word == "1" ? Answer::start : Answer::quit;
}

}  // namespace

void runList(Console console, FileSystem& files, const LocalClock& clock) {
  const std::string listName(runListName);
  RunListFile names(files, listName);
  if (!names.opened()) {
    writeFailure(console, messages::runListNotOpened(runListName));
    return;
  }
  std::vector<KeptFile> kept;
  // When the file system can identify the list file, it joins the kept files given to every run,
  // labelled "the run list".
  if (const auto identity = files.identify(listName)) kept.push_back({*identity, "the run list"});
  RunListEntry entry;
  // One cache serves every entry of this pass; a new pass starts with an empty one.
  WeatherCache weather;
  while (names.next(entry)) doRun(entry.name, console, files, clock, weather, true, kept);
  // After all runs, a list read only in part up to a limit is reported on the error line.
  if (const auto limit = names.cutAtLimit())
    writeErrorLine(console,
                   std::string(console.program) + ": " + messages::readInPart(listName, *limit));
}

int runProgram(Console console, FileSystem& files, const LocalClock& clock) {
  bool errLineOpen = false;
  // A local flag stands in when the console brings none, and it lives for the whole dialogue.
  if (!console.errLineOpen) console.errLineOpen = &errLineOpen;
  line(console.out, "");
  printBanner(console.out);
  line(console.out, "");
  line(console.out, "Please open the 'readme.txt' file");
  line(console.out, "for instructions to use this program");
  line(console.out, "\nEnter '1' to start or '0' to quit");
  // a console that cannot be written ends the dialogue after its step
  constexpr int consoleLost = 1;
  // A failed write is caught before any input is read.
  if (!console.out) return consoleLost;
  Answer answer = askAgainUntilAnswered(console, " '1' to start or '0' to quit");
  for (;;) {
    if (!console.out) return consoleLost;
    if (answer == Answer::quit) return 0;
    runList(console, files, clock);
    if (!console.out) return consoleLost;
    line(console.out, "\nEnter '1' to start again or '0' to quit");
    if (!console.out) return consoleLost;
    answer = askAgainUntilAnswered(console, " '1' to start again or '0' to quit");
    // A restart prints an empty line and the banner, but not the readme lines or the first prompt.
    if (answer == Answer::start) {
      line(console.out, "");
      printBanner(console.out);
    }
  }
}

}  // namespace tarven
