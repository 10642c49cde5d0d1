#pragma once
// Three site-years on real weather of data/ for the tests of the
// calibration and the sensitivity analysis: New York 2013 and 2015 and
// Seattle 2014, each with the cultivar of examples/ny_planting.txt. The
// weather files of 2015 and 2014 are those of examples/; NEWYORK_2013.txt
// beside this file was made from data/ with tools/csv2weather
// data/daily-weather-newyork-seattle-2012-2015.csv --location "New York"
// --year 2013 --site NEWYORK --latitude 40.78 --longitude -73.97
// --elevation 40 -o NEWYORK_2013.txt

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "calibrate/fields.h"
#include "io/file_system.h"
#include "io/run_input.h"
#include "io/weather.h"
#include "model/phenology.h"
#include "report/format.h"
#include "support/program_runner.h"

namespace tarven::testing {

struct TwinSite {
  std::string runInput;     // name of the run input file
  std::string weatherName;  // name of its weather file
  std::filesystem::path weatherSource;
};

inline std::vector<TwinSite> twinSites() {
  const std::filesystem::path examples(TARVEN_EXAMPLES);
  const std::filesystem::path here =
      std::filesystem::path(TARVEN_FIXTURES).parent_path() / "analysis";
  return {{"ny2013.txt", "NEWYORK_2013.txt", here / "NEWYORK_2013.txt"},
          {"ny2015.txt", "NEWYORK_2015.txt", examples / "NEWYORK_2015.txt"},
          {"sea2014.txt", "SEATTLE_2014.txt", examples / "SEATTLE_2014.txt"}};
}

// The cultivar of examples/ny_planting.txt, its fields named in `fields` set
// to the values given, on the weather file `weatherFile`.
inline RunInput twinRunInput(const std::string& weatherFile,
                             const std::map<std::string, double>& fields = {}) {
  RunInput input;
  readRunInput(readText(std::filesystem::path(TARVEN_EXAMPLES) / "ny_planting.txt"), input);
  input.weatherFile = weatherFile;
  input.outputSwitch = 0;
  for (const auto& [name, value] : fields)
    setRunInputField(input, *runInputFieldIndex(name), value);
  return input;
}

// Puts the weather files and the run inputs of the three site-years into
// `folder` (names as they are when empty) through put(path, text); returns
// the paths of the run inputs.
template <class Put>
std::vector<std::string> putTwinSiteYears(const std::string& folder, Put put,
                                          const std::map<std::string, double>& fields = {}) {
  const auto at = [&](const std::string& name) {
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
  };
  std::vector<std::string> runInputs;
  for (const TwinSite& site : twinSites()) {
    put(at(site.weatherName), readText(site.weatherSource));
    put(at(site.runInput), formatRunInput(twinRunInput(at(site.weatherName), fields)));
    runInputs.push_back(at(site.runInput));
  }
  return runInputs;
}

// An observations table of the stages `stages` of each run input, dated by
// the model itself on the run inputs with `truth` put in.
inline std::string twinObservations(FileSystem& files, const std::vector<std::string>& runInputs,
                                    const std::vector<int>& stages,
                                    const std::map<std::string, double>& truth) {
  std::string csv = "run_input,stage,date\n";
  for (const std::string& path : runInputs) {
    RunInput input = loadRunInput(files, path).input;
    for (const auto& [name, value] : truth)
      setRunInputField(input, *runInputFieldIndex(name), value);
    const SimulatedRun run = simulateRun(input, loadWeather(files, input.weatherFile).weather);
    for (int stage : stages) {
      const StageDate& date = run.season.calendar.*stageFields[stage].date;
      csv += csvField(path) + "," + stageFields[stage].name + "," +
             isoDate(date.year, date.month, date.day) + "\n";
    }
  }
  return csv;
}

}  // namespace tarven::testing
