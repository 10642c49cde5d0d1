#pragma once
// The program driver: the console dialogue and the run list `run.txt`; each
// run of the list is one run from files (run/run.h).

#include "io/file_system.h"
#include "run/run.h"

namespace tarven {

// The whole program: start-up text, start prompt, the runs of the run list,
// restart prompt, until the user answers "0" (or standard input ends).
// Returns the exit status: 0, or 1 when standard output could not be
// written; the program then ends after the step of the dialogue in which
// that happened (the start-up text and prompt, the runs of the list, the
// restart prompt), without waiting for an answer.
int runProgram(Console console, FileSystem& files, const LocalClock& clock);

// Works through the run list once: every name in `run.txt`, in order.
void runList(Console console, FileSystem& files, const LocalClock& clock);

}  // namespace tarven
