# Read by ctest each time it runs (the directory's TEST_INCLUDE_FILES): one
# test per scenario of the accessibility, speech and Orca checks, as the
# checks themselves list them, so that a new scenario is a test at once and
# the scenarios run side by side like the GUI test cases, one display each
# (scripts/gui-session). A scenario that holds something alone (an Orca
# scenario holds "orca") gets that name as its resource lock; ctest runs the
# scenarios holding one name one after another.
#
# Given by CMakeLists.txt: QUILL_PYTHON, QUILL_A11Y_DIR, QUILL_PROGRAM.
foreach(check IN ITEMS check_names speech_check orca_check)
  if(check STREQUAL "check_names")
    set(prefix "a11y")
  elseif(check STREQUAL "speech_check")
    set(prefix "speech")
  else()
    set(prefix "orca")
  endif()
  set(script "${QUILL_A11Y_DIR}/${check}.py")
  execute_process(COMMAND "${QUILL_PYTHON}" "${script}" --list
                  OUTPUT_VARIABLE listing ERROR_VARIABLE problem RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    # A check that cannot list its scenarios fails as a test, saying why.
    add_test("${prefix}.listing" "${QUILL_PYTHON}" "${script}" --list)
    set_tests_properties("${prefix}.listing" PROPERTIES LABELS "gui;a11y")
    continue()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 name)
    set(test "${prefix}.${name}")
    add_test("${test}" "${QUILL_PYTHON}" "${script}" --scenario "${name}" "${QUILL_PROGRAM}")
    # A scenario takes many seconds: started before the short test cases, the
    # long ones do not end the run alone.
    set_tests_properties("${test}" PROPERTIES LABELS "gui;a11y" RESOURCE_GROUPS "displays:1" SKIP_RETURN_CODE 77
                         COST 30 TIMEOUT 600)
    list(LENGTH fields field_count)
    if(field_count GREATER 1)
      list(GET fields 1 lock)
      set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK "${lock}")
    endif()
  endforeach()
endforeach()
