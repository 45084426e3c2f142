# Read by ctest: one test per test suite of a GoogleTest program, the suite's
# tests run one after the other in one process (--gtest_filter=<Suite>.*).
# Expects suites_target, suites_program, suites_dir, suites_seconds (about what
# one test takes) and suites_properties.
if(NOT EXISTS "${suites_program}")
  add_test(${suites_target}_NOT_BUILT "${suites_program}")
  return()
endif()
execute_process(
  COMMAND "${suites_program}" --gtest_list_tests
  WORKING_DIRECTORY "${suites_dir}"
  OUTPUT_VARIABLE suites_list
  ERROR_VARIABLE suites_error
  RESULT_VARIABLE suites_result
  TIMEOUT 120)
if(NOT suites_result STREQUAL "0")
  message(WARNING "${suites_target}: could not list its tests: ${suites_result} ${suites_error}")
  # Shows the failure as a failing test instead of a silently empty list.
  add_test(${suites_target}.discovery "${suites_program}" --gtest_list_tests)
  return()
endif()
# Adds the suite read so far; without times of an earlier run, ctest starts the
# costliest first.
macro(suites_add)
  if(suites_suite)
    math(EXPR suites_cost "${suites_count} * ${suites_seconds}")
    add_test("${suites_suite}" "${suites_program}" "--gtest_filter=${suites_suite}.*")
    set_tests_properties("${suites_suite}" PROPERTIES WORKING_DIRECTORY "${suites_dir}"
                         COST ${suites_cost} ${suites_properties})
  endif()
endmacro()
string(REPLACE "\n" ";" suites_lines "${suites_list}")
set(suites_suite "")
foreach(suites_line IN LISTS suites_lines)
  # "Suite." or "Instance/Suite.  # TypeParam = ..."; a test's line starts with blanks.
  if(suites_line MATCHES "^  [A-Za-z_]")
    math(EXPR suites_count "${suites_count} + 1")
  elseif(suites_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    suites_add()
    set(suites_suite "${CMAKE_MATCH_1}")
    set(suites_count 0)
  endif()
endforeach()
suites_add()
