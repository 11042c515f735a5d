# The host exits at once with 1 when the application library is missing.
set(dir "${WORK_DIR}/host-without-app")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}/data")
file(COPY "${PELM}" "${ENGINE}" DESTINATION "${dir}")
execute_process(COMMAND "${dir}/pelm" RESULT_VARIABLE result TIMEOUT 30 OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got '${result}': ${errors}")
endif()
