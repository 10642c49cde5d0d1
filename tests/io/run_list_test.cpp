// The run list reader: names one at a time, with where each stands.

#include "io/run_list.h"

#include <gtest/gtest.h>

#include <sstream>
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

}  // namespace
}  // namespace tarven
