# Writes the CTest file that runs the unit-test program in batches: whole
# suites, in the order the program lists them, each batch holding at least
# BATCH_TESTS tests (the last one fewer), one process per batch and per
# thread count. A process per test would start the program 1,400 times, and
# a start costs more than most tests (about a second and a half of processor
# time under the sanitizers). The test of a batch is named after its first
# and last suite; its output names each test that failed.
#   cmake -DPROGRAM=... -DOUTPUT=... -DBATCH_TESTS=n -DTHREADS=1,4
#         -DWORKING_DIRECTORY=... -DTIMEOUT=s -DENVIRONMENT_MODIFICATION=...
#         -P UnitBatches.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${PROGRAM} failed (${status}): ${errors}")
endif()

# The listing holds a suite line ("Suite." or "Prefix/Suite.  # TypeParam =
# ...") followed by its tests, each indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(batches)
set(filter)
set(first)
set(last)
set(count 0)
set(total 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.")
    # A new suite: the batch closes before it once it holds enough tests.
    if(count GREATER_EQUAL BATCH_TESTS)
      list(APPEND batches "${first}|${last}|${filter}")
      set(filter)
      set(first)
      set(count 0)
    endif()
    set(suite ${CMAKE_MATCH_1})
    if(NOT first)
      set(first ${suite})
      set(filter "${suite}.*")
    else()
      set(filter "${filter}:${suite}.*")
    endif()
    set(last ${suite})
  elseif(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
    math(EXPR total "${total} + 1")
  endif()
endforeach()
if(first)
  list(APPEND batches "${first}|${last}|${filter}")
endif()
if(total EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test")
endif()

set(script "")
string(REPLACE "," ";" THREADS "${THREADS}")
foreach(threads IN LISTS THREADS)
  foreach(batch IN LISTS batches)
    string(REPLACE "|" ";" parts "${batch}")
    list(GET parts 0 first)
    list(GET parts 1 last)
    list(GET parts 2 filter)
    string(REPLACE "/" "_" first "${first}")
    string(REPLACE "/" "_" last "${last}")
    set(name "threads${threads}.${first}")
    if(NOT last STREQUAL first)
      set(name "${name}..${last}")
    endif()
    string(APPEND script
      "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${filter}]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES LABELS unit TIMEOUT ${TIMEOUT}"
      " WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=] ENVIRONMENT MOSA_THREADS=${threads}")
    if(ENVIRONMENT_MODIFICATION)
      string(APPEND script " ENVIRONMENT_MODIFICATION [=[${ENVIRONMENT_MODIFICATION}]=]")
    endif()
    string(APPEND script ")\n")
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
