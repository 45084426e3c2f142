# Read by ctest: adds one test per catalogue test the host registers.
# Expects selftest_prefix, selftest_driver and selftest_host.
execute_process(
  COMMAND "${selftest_driver}" --host "${selftest_host}" --list
  OUTPUT_VARIABLE selftest_list
  ERROR_VARIABLE selftest_error
  RESULT_VARIABLE selftest_result
  TIMEOUT 120)
if(NOT selftest_result STREQUAL "0")
  message(WARNING "${selftest_prefix}: could not list the self-tests of ${selftest_host}: "
                  "${selftest_result} ${selftest_error}")
  # Shows the failure as a failing test instead of a silently empty list.
  add_test(${selftest_prefix}.discovery "${selftest_driver}" --host "${selftest_host}" --list)
  return()
endif()
string(REGEX MATCHALL "[0-9]+" selftest_numbers "${selftest_list}")
foreach(selftest_number IN LISTS selftest_numbers)
  add_test(${selftest_prefix}.${selftest_number} "${selftest_driver}" --host "${selftest_host}" ${selftest_number})
  set_tests_properties(${selftest_prefix}.${selftest_number} PROPERTIES TIMEOUT 120)
endforeach()
