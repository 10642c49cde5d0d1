#pragma once
// Skipping what this machine cannot test. On a user's machine the test ends
// as skipped ("[  SKIPPED ]", counted by the summary after ctest); with the
// environment variable TARVEN_NO_SKIP set, as continuous integration sets
// it, it fails instead.

#include <gtest/gtest.h>

#include <cstdlib>

// Ends the current test (a macro, since GoogleTest's FAIL and GTEST_SKIP
// return from the test's body).
#define TARVEN_SKIP_TEST(reason)                                       \
  do {                                                                 \
    if (std::getenv("TARVEN_NO_SKIP") != nullptr)                      \
      FAIL() << "not tested, and TARVEN_NO_SKIP is set: " << (reason); \
    GTEST_SKIP() << (reason);                                          \
  } while (false)
