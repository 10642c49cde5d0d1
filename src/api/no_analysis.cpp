// A build without NLopt and Boost: no calibration nor sensitivity analysis.

#include "api/api.h"

namespace tarven::api {

namespace {

[[noreturn]] void missing() {
  throw UsageFault(
      "this build of tarven has no calibration and sensitivity analysis: build it with NLopt, "
      "Boost and CLI11 installed (Debian packages libnlopt-cxx-dev libboost-dev libcli11-dev)");
}

}  // namespace

bool hasAnalysis() { return false; }
CalibrationTables calibrate(const CalibrationRequest&) { missing(); }
SensitivityTables sensitivity(const SensitivityRequest&) { missing(); }

}  // namespace tarven::api
