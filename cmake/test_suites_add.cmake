# Run after a test program's build (cmake/test_suites.cmake): writes CTEST_FILE with one
# add_test per suite of TEST_EXECUTABLE (run through TEST_EMULATOR where one is given), none
# for the suites in TEST_EXCLUDED.
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${TEST_EMULATOR} "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}" TIMEOUT 120
  OUTPUT_VARIABLE _output RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${_result}):\n${_output}")
endif()
string(REPLACE "," ";" TEST_EXCLUDED "${TEST_EXCLUDED}")
# A Windows program's console lines end in CR LF.
string(REPLACE "\r" "" _output "${_output}")
# The comments (a parameter's value, a type) may hold anything, brackets and semicolons too.
string(REGEX REPLACE "#[^\n]*" "" _output "${_output}")
string(REPLACE ";" "" _output "${_output}")
string(REPLACE "\n" ";" _output "${_output}")
set(_suites "")
set(_suite "")
foreach(_line IN LISTS _output)
  if(_line MATCHES "^([^ ]+)\\. *$")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    set(_count_${_suite} 0)
  elseif(_line MATCHES "^  [^ ]" AND _suite)
    math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
  endif()
endforeach()
set(_script "")
set(_command "")
foreach(_part IN LISTS TEST_EMULATOR ITEMS "${TEST_EXECUTABLE}")
  string(APPEND _command " [==[${_part}]==]")
endforeach()
foreach(_suite IN LISTS _suites)
  set(_name "${TEST_PREFIX}${_suite}")
  if(_name IN_LIST TEST_EXCLUDED)
    continue()
  endif()
  set(_filter "${_suite}.*")
  set(_left_out "")
  foreach(_test IN LISTS TEST_EXCLUDED)
    string(FIND "${_test}" "${_name}." _at)
    if(_at EQUAL 0)
      string(LENGTH "${TEST_PREFIX}" _prefix_length)
      string(SUBSTRING "${_test}" ${_prefix_length} -1 _test)
      list(APPEND _left_out "${_test}")
    endif()
  endforeach()
  if(_left_out)
    list(JOIN _left_out ":" _left_out)
    string(APPEND _filter "-${_left_out}")
  endif()
  string(APPEND _script
    "add_test([==[${_name}]==]${_command} [==[--gtest_filter=${_filter}]==])\n"
    "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " COST ${_count_${_suite}}"
    # Printed by the tests' main when every test of the run skipped (tests/test_main.cpp).
    " SKIP_REGULAR_EXPRESSION [==[lunoka-tests: every test skipped]==]")
  if(TEST_ENVIRONMENT)
    string(APPEND _script " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]")
  endif()
  string(APPEND _script ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${_script}")
