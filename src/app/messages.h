#pragma once
// The failure messages of a run, as the program writes them on standard
// error: bare text, without a line end. Tools that report or recognise a
// failure take the text from here.

#include <string>
#include <string_view>

namespace tarven::messages {

// A name of the run list names no readable file; the run still goes on.
inline constexpr std::string_view inputFileNotOpened = "Input file could not open!";
// The weather file of a run cannot be read; written once for every pass over it.
inline constexpr std::string_view weatherFileNotOpened = "File *** could not open!";
// The output file of a run cannot be created.
inline constexpr std::string_view outputFileNotOpened = "Output File could not open!";

// The run list itself cannot be read ("File run.txt could not open!").
inline std::string runListNotOpened(std::string_view listName) {
  return "File " + std::string(listName) + " could not open!";
}

}  // namespace tarven::messages
