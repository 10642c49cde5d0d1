// Fuzz target: the run input reader on arbitrary bytes, then parameter
// completion on whatever it read.
//
// Properties: the reading stops exactly once and says where; line ends
// written as CR LF read exactly like LF.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <variant>

#include "fuzz_check.h"
#include "io/run_input.h"
#include "model/phenology.h"

namespace {

using tarven::RunInput;

bool sameValues(const RunInput& a, const RunInput& b) {
  for (const tarven::RunInputField& field : tarven::runInputFields) {
    const bool same = std::visit([&](auto member) { return a.*member == b.*member; }, field.member);
    if (!same) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tarven::fuzz::asText(data, size);
  RunInput input;
  const tarven::RunInputReading reading = tarven::readRunInput(text, input);
  FUZZ_CHECK(reading.fieldsRead >= 0 && reading.fieldsRead <= 66);
  const bool complete = reading.fieldsRead == 66;
  FUZZ_CHECK(complete == (reading.stopToken == 0));
  FUZZ_CHECK(complete == (reading.cursor.stop == tarven::TokenStop::none));
  FUZZ_CHECK(reading.stopToken >= 0 && reading.stopToken <= tarven::runInputTokenCount);
  FUZZ_CHECK(reading.cursor.pos <= text.size() && reading.cursor.stopPos <= text.size());

  RunInput fromCrlf;
  const std::string crlf = tarven::fuzz::withCrlf(text);
  const tarven::RunInputReading crlfReading = tarven::readRunInput(crlf, fromCrlf);
  FUZZ_CHECK(crlfReading.fieldsRead == reading.fieldsRead);
  FUZZ_CHECK(crlfReading.stopToken == reading.stopToken);
  FUZZ_CHECK(crlfReading.cursor.stop == reading.cursor.stop);
  FUZZ_CHECK(sameValues(fromCrlf, input));

  // The whole model on the values as read, over a weather file that could
  // not be read: no value may crash it, and the input stays as read.
  const RunInput before = input;
  static const tarven::Weather noWeather{};
  const tarven::SimulatedRun run = tarven::simulateRun(input, noWeather);
  FUZZ_CHECK(sameValues(before, input));
  FUZZ_CHECK(run.season.weatherPasses >= 5);
  return 0;
}
