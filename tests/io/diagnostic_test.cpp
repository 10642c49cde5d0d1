// The form of a finding about an input file, and how a message quotes a word.

#include "io/diagnostic.h"

#include <gtest/gtest.h>

#include <string>

namespace tarven {
namespace {

TEST(Diagnostic, LineGivesFileLineColumnSeverityAndMessage) {
  const std::string text = "first line\n\tsecond x";
  EXPECT_EQ(diagnosticLine(diagnosticAt("in.txt", text, text.find('x'), Severity::error, "bad")),
            "in.txt:2:9: error: bad");
  EXPECT_EQ(diagnosticLine(diagnosticAt("w.txt", text, 0, Severity::warning, "odd")),
            "w.txt:1:1: warning: odd");
  // past the end of the text: after its last byte
  EXPECT_EQ(diagnosticLine(diagnosticAt("w.txt", "ab", 9, Severity::note, "n")),
            "w.txt:1:3: note: n");
}

TEST(Diagnostic, QuotedWordsAreCutAfterFortyBytes) {
  const std::string forty(40, '7');
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"O.0 next", "O.0"},
      {forty + " next", forty},
      {forty + "8", forty + "..."},
      {std::string(1 << 20, 'w'), std::string(40, 'w') + "..."},
      // a two-byte character across byte 40 is left out whole
      {std::string(39, 'a') + "\xC3\xA9" + "b", std::string(39, 'a') + "..."},
      {std::string(38, 'a') + "\xC3\xA9" + "b", std::string(38, 'a') + "\xC3\xA9..."},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedWord(c.text, 0), c.quoted) << c.text.size();
  EXPECT_EQ(quotedWord("a b", 3), "");
}

}  // namespace
}  // namespace tarven
