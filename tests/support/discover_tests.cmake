# Run after a test program is built (cmake -P): lists its tests and writes the
# ctest file that runs them. Each ctest test runs up to KORDAVIN_TESTS_PER_RUN
# tests of one suite in one process: starting a test program (loading Qt,
# starting the application, with the sanitizers mapping their shadow memory)
# costs several times what most tests themselves cost, and the suites still
# spread over the processor's cores. A suite larger than that is cut into
# equal parts.
#
# Variables: EXE (the test program), OUT (the ctest file to write), DIR (its
# working folder), X11 (ON: a window test on a real X server), PER_RUN.

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${rc}):\n${listing}\n${errors}")
endif()

if(X11)
  set(props ENVIRONMENT QT_QPA_PLATFORM=xcb LABELS x11 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
else()
  set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()

set(script "")
# One suite's tests, cut into runs of at most PER_RUN tests of equal size.
function(flush_suite)
  list(LENGTH tests n)
  if(n EQUAL 0)
    return()
  endif()
  math(EXPR parts "(${n} + ${PER_RUN} - 1) / ${PER_RUN}")
  set(i 0)
  set(body "${script}")
  foreach(part RANGE 1 ${parts})
    # Parts differ by one test at most.
    math(EXPR end "(${n} * ${part}) / ${parts}")
    set(filter "")
    while(i LESS end)
      list(GET tests ${i} t)
      if(NOT filter STREQUAL "")
        string(APPEND filter ":")
      endif()
      string(APPEND filter "${suite}${t}")
      math(EXPR i "${i} + 1")
    endwhile()
    string(APPEND body "add_test([==[${filter}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n")
    string(APPEND body "set_tests_properties([==[${filter}]==] PROPERTIES WORKING_DIRECTORY [==[${DIR}]==]")
    foreach(p IN LISTS props)
      string(APPEND body " [==[${p}]==]")
    endforeach()
    string(APPEND body ")\n")
  endforeach()
  set(script "${body}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(tests "")
foreach(line IN LISTS lines)
  # Parameterised and typed tests carry their parameter as a comment.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+\\.)$")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(tests "")
  elseif(line MATCHES "^  ([^ ]+)$")
    list(APPEND tests "${CMAKE_MATCH_1}")
  endif()
endforeach()
flush_suite()

if(script STREQUAL "")
  message(FATAL_ERROR "${EXE} lists no test:\n${listing}")
endif()
file(WRITE "${OUT}" "${script}")
