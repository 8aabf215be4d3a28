# Writes the DOS sample book: the sample book's source (SOURCE) with its
# launch lines, which name POSIX programs, replaced by the DOS ones of
# LINES. Run as cmake -DSOURCE=... -DLINES=... -DOUTPUT=... -P dos_sample.cmake.
file(READ "${SOURCE}" text)
file(READ "${LINES}" lines)
string(REGEX MATCH "\n\\[X[^\n]*(\n\\[X[^\n]*)*\n" launch "${text}")
if(NOT launch)
  message(FATAL_ERROR "${SOURCE} has no launch lines to replace")
endif()
string(REPLACE "${launch}" "\n${lines}" text "${text}")
string(REPLACE "${lines}" "" rest "${text}")
string(FIND "${rest}" "\n[X" other)
if(NOT other EQUAL -1)
  message(FATAL_ERROR "${SOURCE}: its launch lines are not in one run")
endif()
file(WRITE "${OUTPUT}" "${text}")
