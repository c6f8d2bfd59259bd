# One CTest entry per GoogleTest suite instead of one per test: every test process pays for its
# start (the Qt application, the test fonts, the shared library's relocations), about a third
# of a CPU-second, and the suites hold a few tests each. After each build of a test program its
# list of tests (--gtest_list_tests) becomes `add_test(<prefix><Suite> <program>
# --gtest_filter=<Suite>.*)` lines in a file that CTest includes, as gtest_discover_tests does
# for single tests. A failing test is named in the suite's output ("[  FAILED  ] Suite.Test");
# `ctest -R Suite` runs a suite, the program's own --gtest_filter a single test. With
# LUNOKA_CTEST_PER_TEST=ON every test is an entry of its own again (gtest_discover_tests).
# In a cross build both the list and the suites run through the target's
# CROSSCOMPILING_EMULATOR (wine for Windows, cmake/windows_tests.cmake), which passes Qt's
# variables only as WINEQT_...: the ENVIRONMENT's QT_ variables are given so there. The suites
# named in LUNOKA_TESTS_EXCLUDED get no entry, and a test named there (Suite.Test) is left out
# of its suite's filter; those in LUNOKA_TESTS_FIRST start before the others (a COST above any
# suite's count). A cross build without an emulator registers nothing.
option(LUNOKA_CTEST_PER_TEST "One CTest entry per test instead of one per suite" OFF)
include(GoogleTest)
set(LUNOKA_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/test_suites_add.cmake")

# lunoka_add_test_suites(target [TEST_PREFIX prefix] [ENVIRONMENT var=value...])
function(lunoka_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX" "ENVIRONMENT")
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR AND WIN32)
    list(TRANSFORM arg_ENVIRONMENT REPLACE "^QT_" "WINEQT_")
  endif()
  if(LUNOKA_CTEST_PER_TEST)
    set(_properties DISCOVERY_TIMEOUT 60)
    if(arg_ENVIRONMENT)
      list(APPEND _properties PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    if(arg_TEST_PREFIX)
      list(APPEND _properties TEST_PREFIX ${arg_TEST_PREFIX})
    endif()
    gtest_discover_tests(${target} ${_properties})
    return()
  endif()
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  # One argument of the command, the names apart by commas.
  string(REPLACE ";" "," _excluded "${LUNOKA_TESTS_EXCLUDED}")
  string(REPLACE ";" "," _first "${LUNOKA_TESTS_FIRST}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${_base}_tests.cmake"
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_EMULATOR=$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>"
      -D "TEST_EXCLUDED=${_excluded}" -D "TEST_FIRST=${_first}"
      -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "TEST_PREFIX=${arg_TEST_PREFIX}"
      -D "TEST_ENVIRONMENT=${arg_ENVIRONMENT}" -D "CTEST_FILE=${_base}_tests.cmake"
      -P "${LUNOKA_TEST_SUITES_SCRIPT}"
    VERBATIM)
  file(WRITE "${_base}_include.cmake"
    "if(EXISTS \"${_base}_tests.cmake\")\n"
    "  include(\"${_base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()
