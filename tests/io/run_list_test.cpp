// The run list reader: names one at a time, with where each stands.

#include "io/run_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarven {
namespace {

std::vector<RunListEntry> readAll(const std::string& text) {
  std::istringstream list(text);
  RunListReader reader(list);
  std::vector<RunListEntry> names;
  RunListEntry entry;
  while (reader.next(entry)) names.push_back(entry);
  return names;
}

TEST(RunListReader, GivesEachNameWithItsOffset) {
  const std::vector<RunListEntry> names = readAll("a.txt\n  b.txt\ta.txt\n\n");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].name, "a.txt");
  EXPECT_EQ(names[0].offset, 0u);
  EXPECT_EQ(names[1].name, "b.txt");
  EXPECT_EQ(names[1].offset, 8u);
  EXPECT_EQ(names[2].name, "a.txt");
  EXPECT_EQ(names[2].offset, 14u);
  EXPECT_TRUE(readAll(" \n\t\v\f\r").empty());
}

TEST(RunListReader, DropsAByteOrderMarkAndSeparatesByEveryBlank) {
  const std::vector<RunListEntry> names = readAll("\xEF\xBB\xBFone\vtwo\fthree\rfour");
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0].name, "one");
  EXPECT_EQ(names[0].offset, 0u);
  EXPECT_EQ(names[3].name, "four");
}

// A run list file longer than the read limit gives the names up to it, then
// says at which limit its reading stopped; one read whole says nothing.
TEST(RunListFile, SaysWhenItWasReadOnlyUpToTheReadLimit) {
  MemoryFileSystem files;
  files.files["whole.txt"] = "a.txt b.txt\n";
  files.files["long.txt"] = "a.txt b.txt c.txt";
  files.readLimit = 12;
  struct Case {
    const char* name;
    std::vector<std::string> names;
    bool cut;
  };
  for (const Case& c :
       {Case{"whole.txt", {"a.txt", "b.txt"}, false}, Case{"long.txt", {"a.txt", "b.txt"}, true}}) {
    SCOPED_TRACE(c.name);
    RunListFile list(files, c.name);
    ASSERT_TRUE(list.opened());
    std::vector<std::string> names;
    RunListEntry entry;
    while (list.next(entry)) names.push_back(entry.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(list.cutAtLimit(), c.cut ? std::optional<std::size_t>(12) : std::nullopt);
  }
  RunListFile missing(files, "missing.txt");
  EXPECT_FALSE(missing.opened());
  RunListEntry entry;
  EXPECT_FALSE(missing.next(entry));
  EXPECT_EQ(missing.cutAtLimit(), std::nullopt);
}

}  // namespace
}  // namespace tarven
