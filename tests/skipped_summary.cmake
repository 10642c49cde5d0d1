# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST, written by the top
# CMakeLists.txt into the build folder):
#   cmake -DBUILD=<build folder> -P tests/skipped_summary.cmake
# Says what the configuration left out and why (BUILD/left-out.txt), and which
# tests, or steps inside tests, were skipped in the run just done: every line
# of their output that starts with "SKIPPED" (the tests' own word for it,
# pytest's -rs lines) or is GoogleTest's "[  SKIPPED ] Suite.Name (n ms)".
# With the environment variable TARVEN_NO_SKIP set (continuous integration),
# any skip makes ctest fail.

set(left_out "")
if(EXISTS ${BUILD}/left-out.txt)
  file(STRINGS ${BUILD}/left-out.txt left_out)
endif()

# ctest renames the log of this run to LastTest.log only after this script
set(skips "")
set(log ${BUILD}/Testing/Temporary/LastTest.log.tmp)
if(NOT EXISTS ${log})
  set(log ${BUILD}/Testing/Temporary/LastTest.log)
endif()
if(EXISTS ${log})
  # the lines that name a test or a skip; a semicolon would split a line
  file(READ ${log} text)
  string(REPLACE ";" "," text "${text}")
  string(REGEX MATCHALL
         "(^|\n)([0-9]+/[0-9]+ Test: |SKIPPED|\\[  SKIPPED \\] [A-Za-z0-9_./-]+ \\([0-9]+ ms\\))[^\n]*"
         lines "${text}")
  set(test "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^[0-9]+/[0-9]+ Test: (.*)$")
      set(test ${CMAKE_MATCH_1})
    else()
      list(APPEND skips "${test}: ${line}")
    endif()
  endforeach()
endif()

list(LENGTH left_out left_out_count)
if(left_out_count GREATER 0)
  message("")
  message("Left out of this build (${left_out_count}):")
  foreach(item IN LISTS left_out)
    message("   ${item}")
  endforeach()
endif()
list(LENGTH skips skip_count)
if(skip_count GREATER 0)
  message("")
  message("Skipped: ${skip_count} (whole tests, or steps inside tests that passed):")
  foreach(item IN LISTS skips)
    message("   ${item}")
  endforeach()
  if(DEFINED ENV{TARVEN_NO_SKIP})
    message(FATAL_ERROR "TARVEN_NO_SKIP is set: a skipped test or step is a failure")
  endif()
elseif(left_out_count GREATER 0)
  message("Skipped: none")
endif()
