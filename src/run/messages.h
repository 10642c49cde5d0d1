#pragma once
// The failure messages of a run, as the program writes them on standard
// error: bare text, without a line end. Tools that report or recognise a
// failure take the text from here.
//
// Besides these, a program says on a line of its own what went wrong with a
// file where the bare message alone would hide it (a write that was lost, an
// output refused because it would replace an input, an input read only in
// part): "PROGRAM: cannot write FILE: REASON". Bare messages run together on
// one line, so such a line first ends a line of bare messages.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarven::messages {

// A name of the run list names no readable file; the run still goes on.
inline constexpr std::string_view inputFileNotOpened = "Input file could not open!";
// The weather file of a run cannot be read; written once for every pass over it.
inline constexpr std::string_view weatherFileNotOpened = "File *** could not open!";
// The output file of a run was not written: it cannot be created, it is an
// input of the work at hand, or the write failed.
inline constexpr std::string_view outputFileNotOpened = "Output File could not open!";

// The run list itself cannot be read ("File run.txt could not open!").
inline std::string runListNotOpened(std::string_view listName) {
  return "File " + std::string(listName) + " could not open!";
}

// Why a file was not written ("cannot write FILE: REASON").
inline std::string cannotWrite(std::string_view file, std::string_view reason) {
  return "cannot write " + std::string(file) + ": " + std::string(reason);
}

// An input longer than the read limit, read only up to it.
inline std::string readInPart(std::string_view file, std::size_t limit) {
  return "cannot read all of " + std::string(file) + ": it is longer than " +
         std::to_string(limit) + " bytes";
}

}  // namespace tarven::messages
