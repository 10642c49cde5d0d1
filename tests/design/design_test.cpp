// Factorial designs: the CSV table, the runs of every combination with their
// names and run inputs, and the refusals that leave every file as it was.

#include "design/design.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "support/program_runner.h"

namespace tarven {
namespace {

// Each bad table must give an empty factor list and exactly its message. The last table shows that
// blanks around names and values are dropped and that an empty cell adds no level. The design's
// size is the product of its level counts.
TEST(DesignTable, RefusesWhatWouldNotMakeADesign) {
  // Duplicates are judged by value, so 3.50 repeats 3.5. plantingDoy takes only whole numbers. The
  // weatherFile value is judged with its quotes removed, as the message shows A B.txt bare.
  const std::pair<std::string, std::string> cases[] = {
      {"", "the table is empty; its first line names the run input fields of its columns"},
      {"maturityGroup,mg\n3,4\n", "'mg' is no run input field (tarven-design --help lists them)"},
      {"stemType,stemType\n1,2\n", "the field stemType heads two columns"},
      {"stemType,maturityGroup\n1,\n", "the column maturityGroup has no value"},
      {"maturityGroup\n3.5x\n", "line 2: '3.5x' is not a value of maturityGroup"},
      {"plantingDoy\n135.5\n", "line 2: '135.5' is not a value of plantingDoy"},
      {"weatherFile\n\"A B.txt\"\n", "line 2: 'A B.txt' is not a value of weatherFile"},
      {"HCRate\n1e999\n", "line 2: '1e999' is not a value of HCRate"},
      {"maturityGroup\n3.5\n3.50\n", "line 3: maturityGroup 3.50 is listed twice"},
      {"stemType\n1,2\n", "line 2 has more values than the header has fields"},
      {"maturityGroup\n3.5\n\"4.5\n", "line 3: a quoted field that never ends"},
  };
  for (const auto& [table, message] : cases) {
    std::string error;
    EXPECT_TRUE(readDesign(table, error).empty()) << table;
    EXPECT_EQ(error, message) << table;
  }
  std::string error;
  // maturityGroup gets 2.5 and 3.5, while plantingDoy gets only 120 because the blank after 3.5
  // gives it no second level.
  const auto factors = readDesign(" maturityGroup , plantingDoy\n 2.5 ,120\n3.5,\n", error);
  ASSERT_EQ(factors.size(), 2u) << error;
  EXPECT_EQ(factors[0].levels, (std::vector<std::string>{"2.5", "3.5"}));
  EXPECT_EQ(factors[1].levels, (std::vector<std::string>{"120"}));
  // 2 levels x 1 level = 2 runs.
  EXPECT_EQ(designSize(factors), 2u);
}

// Holds what one designMain call leaves behind: the memory files afterwards, the text of both
// streams, the exit status (-1 until the call returns), and every folder the callback was asked to
// make.
struct DesignOutcome {
  MemoryFileSystem files;
  std::string out, err;
  int status = -1;
  std::vector<std::string> foldersMade;
};

// Runs designMain over a memory file system seeded with the given files. The folder callback
// records each folder and reports success, so nothing is made on disk.
DesignOutcome design(std::map<std::string, std::string> files,
                     const std::vector<std::string>& arguments) {
  DesignOutcome run;
  run.files.files = std::move(files);
  std::ostringstream out, err;
  run.status = designMain(arguments, run.files, out, err, [&run](const std::string& folder) {
    run.foldersMade.push_back(folder);
    return true;
  });
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Gives the example run input as base.txt and the given table as design.csv.
std::map<std::string, std::string> baseAndDesign(const std::string& table) {
  return {
      {"base.txt", testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / "ny_planting.txt")},
      {"design.csv", table}};
}

TEST(Design, EveryCombinationIsARunNamedAfterItsValues) {
  const DesignOutcome run = design(baseAndDesign("maturityGroup,plantingDoy,weatherFile\n"
                                                 "2.5,120,NEWYORK_2015.txt\n"
                                                 "3.50,135,data/SEATTLE_2014.txt\n"
                                                 ",150,\n"),
                                   {"base.txt", "design.csv", "--folder", "runs"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The levels are 2.5 and 3.50 (the blank third cell gives none), then 120, 135 and 150, then two
  // weather files, so 2 x 3 x 2 = 12.
  EXPECT_EQ(run.out, "12 runs (2 maturityGroup x 3 plantingDoy x 2 weatherFile) in run.txt\n");
  EXPECT_EQ(run.err, "");
  // The folder is asked for with a slash added, "runs" becoming "runs/".
  EXPECT_EQ(run.foldersMade, (std::vector<std::string>{"runs/"}));
  // the first column varies slowest
  const std::string& list = run.files.files.at("run.txt");
  // Cuts the list after its second line; those two runs differ only in the last column.
  EXPECT_EQ(list.substr(0, list.find('\n', list.find('\n') + 1) + 1),
            "runs/mg2.5_doy120_NEWYORK_2015.txt\nruns/mg2.5_doy120_SEATTLE_2014.txt\n");
  // The last run takes the last level of every column: 3.50 is named as 3.5, and the weather
  // file's folder data/ is left out of the name.
  EXPECT_EQ(list.substr(list.rfind('\n', list.size() - 2) + 1),
            "runs/mg3.5_doy150_SEATTLE_2014.txt\n");
  RunInput base;
  readRunInput(run.files.files.at("base.txt"), base);
  std::istringstream names(list);
  int runs = 0;
  for (std::string name; names >> name; ++runs) {
    RunInput read;
    // Each written run input must read back all 66 fields.
    ASSERT_EQ(readRunInput(run.files.files.at(name), read).fieldsRead, 66) << name;
    // the values of the design and its own output file; all else from the base
    RunInput expected = base;
    expected.maturityGroup = read.maturityGroup;
    expected.plantingDoy = read.plantingDoy;
    expected.weatherFile = read.weatherFile;
    // The output file is the run's name with its four-byte ".txt" swapped for ".out", e.g.
    // runs/mg2.5_doy120_NEWYORK_2015.out.
    expected.outputFile = name.substr(0, name.size() - 4) + ".out";
    // Comparing the written texts checks every field of the run input through writeRunInput.
    std::ostringstream a, b;
    writeRunInput(a, read);
    writeRunInput(b, expected);
    EXPECT_EQ(a.str(), b.str()) << name;
    EXPECT_NE(name.find(read.maturityGroup == 2.5f ? "mg2.5_" : "mg3.5_"), std::string::npos);
    EXPECT_NE(name.find("_doy" + std::to_string(read.plantingDoy) + "_"), std::string::npos);
  }
  EXPECT_EQ(runs, 12);
}

// Every refusal must exit with status 2, print exactly its message, leave the file map as it was
// given, and ask for no folder.
TEST(Design, NothingIsWrittenWhenTheToolRefuses) {
  const std::string table = "maturityGroup\n2.5\n3.5\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> arguments;
    std::string message;
  };
  // With the one-column table the run for 3.5 is named mg3.5.txt, so this map already holds a file
  // the design would write.
  std::map<std::string, std::string> existing = baseAndDesign(table);
  existing["mg3.5.txt"] = "mine";
  std::map<std::string, std::string> list = baseAndDesign(table);
  list["run.txt"] = "mine";
  std::map<std::string, std::string> incomplete = baseAndDesign(table);
  // A maturityGroup of 3.0x stops the base from being read, which the message reports at token 31.
  incomplete["base.txt"] = testing::runInputText({{"maturityGroup", "3.0x"}});
  const Case cases[] = {
      {"a run input would be replaced",
       existing,
       {"base.txt", "design.csv"},
       "tarven-design: mg3.5.txt exists; give --force to replace it\n"},
      {"the run list would be replaced",
       list,
       {"base.txt", "design.csv"},
       "tarven-design: run.txt exists; give --force to replace it, or --list another name\n"},
      {"a base that stops early",
       incomplete,
       {"base.txt", "design.csv"},
       "tarven-design: base.txt: the reading stops at token 31 (stemType); tarven-check "
       "base.txt shows why\n"},
      {"two weather files of one name",
       baseAndDesign("weatherFile\na/NY.txt\nb/NY.txt\n"),
       {"base.txt", "design.csv"},
       "tarven-design: two runs would be named NY (weather files of one name in two "
       "folders?)\n"},
      {"no base",
       {{"design.csv", table}},
       {"base.txt", "design.csv"},
       "tarven-design: cannot read the run input base.txt\n"},
      {"a bad table",
       baseAndDesign("mg\n3\n"),
       {"base.txt", "design.csv"},
       "tarven-design: design.csv: 'mg' is no run input field (tarven-design --help lists "
       "them)\n"},
  };
  for (const Case& c : cases) {
    const DesignOutcome run = design(c.files, c.arguments);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_EQ(run.err, c.message) << c.what;
    // Comparing whole maps means no file may be added, changed or emptied before the refusal.
    EXPECT_EQ(run.files.files, c.files) << c.what;
    EXPECT_TRUE(run.foldersMade.empty()) << c.what;
  }
  // --force replaces them
  const DesignOutcome forced = design(existing, {"base.txt", "design.csv", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(forced.files.files.at("mg3.5.txt"), "mine");
  // a missing argument is wrong use
  EXPECT_EQ(design(existing, {"base.txt"}).status, 2);
}

// A write or folder that fails after the checks have passed exits with status 1, not 2.
TEST(Design, AFileThatCannotBeWrittenIsAFailure) {
  // a full disk at the second run input: no run list names the runs
  DesignOutcome full;
  full.files.files = baseAndDesign("stemType\n1\n2\n");
  // stem1.txt is written, then stem2.txt fails as a full disk would.
  full.files.failingWrites["stem2.txt"] = ENOSPC;
  std::ostringstream out, err;
  full.status = designMain({"base.txt", "design.csv"}, full.files, out, err,
                           [](const std::string&) { return true; });
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(err.str(), "tarven-design: cannot write stem2.txt: No space left on device\n");
  // run.txt is never written, so no list names runs that are not all there.
  EXPECT_EQ(full.files.files.count("run.txt"), 0u);
  // a run named as the base run input is not written over it
  const DesignOutcome named = design(
      {{"stem1.txt", testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / "ny_planting.txt")},
       {"design.csv", "stemType\n1\n"}},
      {"stem1.txt", "design.csv", "--force"});
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.err, "tarven-design: cannot write stem1.txt: it is an input of the design\n");
  // a folder that cannot be made
  DesignOutcome noFolder;
  noFolder.files.files = baseAndDesign("stemType\n1\n");
  std::ostringstream o, e;
  // The callback refuses every folder; the message names the folder with its slash added.
  noFolder.status = designMain({"base.txt", "design.csv", "--folder", "x"}, noFolder.files, o, e,
                               [](const std::string&) { return false; });
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_EQ(e.str(), "tarven-design: cannot make the folder x/\n");
}

}  // namespace
}  // namespace tarven
