// Writing a run input file: the layout of examples/, and a text that reads
// back as every field was, bit for bit, or a refusal naming the field.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "io/run_input.h"
#include "support/program_runner.h"

namespace tarven {
namespace {

// Joins the name to the TARVEN_EXAMPLES directory, a macro the build must define, and returns
// whatever text testing::readText gives for that path.
std::string exampleText(const std::string& name) {
  return testing::readText(std::filesystem::path(TARVEN_EXAMPLES) / name);
}

// The first field whose value differs (reals compared bit for bit, so -0.0,
// the last bit of a double and the float nearest a decimal all count), or "".
std::string firstDifference(const RunInput& a, const RunInput& b) {
  // Fields are visited in runInputFields order, so the name returned is the earliest differing
  // field in file order.
  for (const RunInputField& field : runInputFields) {
    const bool same = std::visit(
        [&](auto member) {
          using Value = std::decay_t<decltype(a.*member)>;
          // Comparing the bits rather than using == also makes a NaN equal to itself and keeps 0.0
          // and -0.0 apart.
          if constexpr (std::is_same_v<Value, double>) {
            return std::bit_cast<std::uint64_t>(a.*member) ==
                   std::bit_cast<std::uint64_t>(b.*member);
          } else if constexpr (std::is_same_v<Value, float>) {
            return std::bit_cast<std::uint32_t>(a.*member) ==
                   std::bit_cast<std::uint32_t>(b.*member);
          } else {
            // Ints and strings have no such cases and are compared with ==.
            return a.*member == b.*member;
          }
        },
        field.member);
    if (!same) return field.name;
  }
  return "";
}

// Records a failure, but does not stop, unless all 66 fields were read and no stop token was
// reported. The partly filled record is still returned, so the caller's own comparison also runs.
RunInput readBack(const std::string& text) {
  RunInput in;
  const RunInputReading reading = readRunInput(text, in);
  EXPECT_EQ(reading.fieldsRead, 66) << text;
  EXPECT_EQ(reading.stopToken, 0);
  return in;
}

TEST(WriteRunInput, WritesTheExamplesAsTheyAre) {
  for (const char* name : {"ny_planting.txt", "ny_emergence.txt", "seattle_s3.txt"}) {
    const std::string text = exampleText(name);
    ASSERT_FALSE(text.empty()) << name;
    // The round trip must give back the file byte for byte, so the spacing, line breaks, label
    // words and number spellings written by formatRunInput must match the examples exactly.
    EXPECT_EQ(formatRunInput(readBack(text)), text) << name;
  }
}

// Random bit patterns in every real (every finite double and float,
// subnormals and -0.0 included), whole numbers over the whole int range and
// words of any bytes but white space.
TEST(WriteRunInput, EveryFieldReadsBackExactly) {
  // The fixed seed gives the same 300 records on every run, so a failing text can be reproduced.
  std::mt19937_64 random(20240517);
  const auto randomWord = [&] {
    std::string word;
    // Gives a length from 1 to 12, never 0, because an empty weatherFile is refused by the writer.
    // Blank bytes are drawn again rather than counted.
    const int length = 1 + static_cast<int>(random() % 12);
    while (static_cast<int>(word.size()) < length) {
      const char c = static_cast<char>(random() % 256);
      if (!isBlank(c)) word += c;
    }
    return word;
  };
  for (int trial = 0; trial < 300; ++trial) {
    RunInput in;
    for (const RunInputField& field : runInputFields) {
      std::visit(
          [&](auto member) {
            using Value = std::decay_t<decltype(in.*member)>;
            if constexpr (std::is_same_v<Value, std::string>) {
              in.*member = randomWord();
            } else if constexpr (std::is_same_v<Value, int>) {
              // Keeps the low 32 bits as an int, so every value from INT_MIN to INT_MAX can occur.
              in.*member = static_cast<int>(static_cast<std::uint32_t>(random()));
            } else if constexpr (std::is_same_v<Value, double>) {
              // Raw bits give subnormals, -0.0 and both signs. Infinities and NaNs are drawn
              // again, because the writer refuses them (see the refusal test).
              do in.*member = std::bit_cast<double>(random());
              while (!std::isfinite(in.*member));
            } else {
              do in.*member = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
              while (!std::isfinite(in.*member));
            }
          },
          field.member);
    }
    const std::string text = formatRunInput(in);
    // ASSERT ends the test at the first trial that does not read back, and prints its text.
    ASSERT_EQ(firstDifference(readBack(text), in), "") << text;
  }
}

TEST(WriteRunInput, EdgeValuesReadBackExactly) {
  // Each case changes one field of a copy of this record, so every other field keeps the example's
  // value.
  RunInput in = readBack(exampleText("ny_planting.txt"));
  struct Case {
    const char* what;
    void (*set)(RunInput&);
  };
  // Each value is hard to spell back exactly: a signed zero, the extremes of each type, a float
  // whose nearest decimal differs from the double's, a whole real far above any int, and a word
  // with punctuation.
  const Case cases[] = {
      {"-0.0", [](RunInput& r) { r.plantingDepth = -0.0; }},
      {"smallest subnormal double",
       [](RunInput& r) { r.R1Rmax = std::numeric_limits<double>::denorm_min(); }},
      {"largest double", [](RunInput& r) { r.HCRate = std::numeric_limits<double>::max(); }},
      {"largest float", [](RunInput& r) { r.NodeRmax = std::numeric_limits<float>::max(); }},
      {"float nearest 4.2", [](RunInput& r) { r.maturityGroup = 4.2f; }},
      {"whole real 1e22", [](RunInput& r) { r.TmaxR7 = 1e22; }},
      {"most negative int", [](RunInput& r) { r.plantingDoy = INT_MIN; }},
      {"word with a comma and quote", [](RunInput& r) { r.cultivarName = "CV,\"3\""; }},
  };
  for (const Case& c : cases) {
    RunInput changed = in;
    c.set(changed);
    EXPECT_EQ(firstDifference(readBack(formatRunInput(changed)), changed), "") << c.what;
  }
}

TEST(WriteRunInput, RefusesWhatCannotBeReadBackNamingTheField) {
  const RunInput base = readBack(exampleText("ny_planting.txt"));
  struct Case {
    void (*set)(RunInput&);
    const char* field;
  };
  // A blank inside a word would read back as two tokens and an empty word as none. NaN and
  // infinity are not finite.
  const Case cases[] = {
      {[](RunInput& r) { r.weatherFile = ""; }, "weatherFile"},
      {[](RunInput& r) { r.cultivarName = "CV 30"; }, "cultivarName"},
      {[](RunInput& r) { r.outputFile = "a\tb.out"; }, "outputFile"},
      {[](RunInput& r) { r.R5Rmax = std::nan(""); }, "R5Rmax"},
      {[](RunInput& r) { r.R35Fraction = -std::numeric_limits<float>::infinity(); }, "R35Fraction"},
  };
  for (const Case& c : cases) {
    RunInput in = base;
    c.set(in);
    try {
      // Any exception other than std::invalid_argument escapes and fails the test.
      formatRunInput(in);
      ADD_FAILURE() << c.field << " was written";
    } catch (const std::invalid_argument& e) {
      // rfind(field, 0) is 0 only when the message starts with the field name. For example,
      // "R5Rmax ..." matches, but a message that names the field later gives npos.
      EXPECT_EQ(std::string(e.what()).rfind(c.field, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace tarven
