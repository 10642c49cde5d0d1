// The files the whole program touches, counted through a recording file
// system: a run reads its weather file once, although the model passes over
// it up to eight times, and reads its run input once; the run list is read
// once per start and each output file is created once.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/program_runner.h"
#include "support/recording_file_system.h"

namespace tarven::testing {
namespace {

const std::string weatherMissing = "File *** could not open!";

// Reads (whole file or stream) and creations of each path, from the record;
// asking for the identity of a file reads nothing of it.
struct Touches {
  std::map<std::string, int> reads;
  std::map<std::string, int> creations;
  bool operator==(const Touches&) const = default;
};

Touches touches(const RecordingFileSystem& files) {
  Touches t;
  for (const FileAccess& access : files.accesses) {
    if (access.kind == FileAccessKind::identify) continue;
    ++(access.kind == FileAccessKind::create ? t.creations : t.reads)[access.path];
  }
  return t;
}

std::string describe(const Touches& t) {
  std::string text = "read:";
  for (const auto& [path, times] : t.reads) text += " " + path + " x" + std::to_string(times);
  text += "; created:";
  for (const auto& [path, times] : t.creations) text += " " + path + " x" + std::to_string(times);
  return text;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

// Every way of starting the season and every parameter option takes its own
// passes over the weather; none reads the file again.
TEST(WeatherReadOnce, OneRunReadsEachOfItsFilesOnce) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> values;
  };
  const Case cases[] = {
      {"planting day of year", {}},
      {"planting month and day",
       {{"plantingDoy", "-99"}, {"plantingMonth", "5"}, {"plantingDay", "10"}}},
      {"emergence date only", {{"plantingDoy", "-99"}, {"emergenceDoy", "140"}}},
      {"emergence month and day only",
       {{"plantingDoy", "-99"}, {"emergenceMonth", "5"}, {"emergenceDay", "20"}}},
      {"S3 option", {{"paramOption", "-88"}}},
      {"maturity-group table", {{"paramOption", "3.0"}}},
  };
  for (const Case& c : cases) {
    MemoryFileSystem memory;
    memory.files["run.txt"] = "run01.txt\n";
    memory.files["run01.txt"] = runInputText(c.values);
    memory.files["weather.txt"] = constantWeather(30, 15);
    RecordingFileSystem files(memory);
    const ProgramRun run = runOnFiles(files, "1\n0\n");
    EXPECT_EQ(run.err, "") << c.what;
    const Touches expected{{{"run.txt", 1}, {"run01.txt", 1}, {"weather.txt", 1}},
                           {{"run.out", 1}}};
    EXPECT_EQ(touches(files), expected) << c.what << ": " << describe(touches(files));
  }
}

// The passes are there: with the weather file missing, each of them reports
// it, and still the program asked for the file only once.
TEST(WeatherReadOnce, AMissingWeatherFileIsAskedForOnceAndReportedByEveryPass) {
  MemoryFileSystem memory;
  memory.files["run.txt"] = "run01.txt\n";
  memory.files["run01.txt"] = runInputText({{"outputSwitch", "0"}});
  RecordingFileSystem files(memory);
  const ProgramRun run = runOnFiles(files, "1\n0\n");
  const int passes = occurrences(run.err, weatherMissing);
  EXPECT_GT(passes, 1) << run.err;
  EXPECT_EQ(run.err.size(), passes * weatherMissing.size()) << run.err;
  EXPECT_EQ(files.count(FileAccessKind::read, "weather.txt"), 1);
  EXPECT_EQ(files.accesses.back(), (FileAccess{FileAccessKind::read, "weather.txt", false}));
}

// Each run reads its own files afresh: two runs on one weather file read it
// twice, a name listed twice is read twice, and starting again reads the run
// list again.
TEST(WeatherReadOnce, EveryRunReadsItsFilesAfresh) {
  MemoryFileSystem memory;
  memory.files["run.txt"] = "a.txt b.txt a.txt\n";
  memory.files["a.txt"] = runInputText({{"outputFile", "a.out"}});
  memory.files["b.txt"] = runInputText({{"outputFile", "b.out"}, {"weatherFile", "other.txt"}});
  memory.files["weather.txt"] = constantWeather(30, 15);
  memory.files["other.txt"] = constantWeather(28, 14, "OTHER");
  RecordingFileSystem files(memory);
  const ProgramRun run = runOnFiles(files, "1\n1\n0\n");
  EXPECT_EQ(run.err, "");
  const Touches expected{
      {{"run.txt", 2}, {"a.txt", 4}, {"b.txt", 2}, {"weather.txt", 4}, {"other.txt", 2}},
      {{"a.out", 4}, {"b.out", 2}}};
  EXPECT_EQ(touches(files), expected) << describe(touches(files));
}

}  // namespace
}  // namespace tarven::testing
