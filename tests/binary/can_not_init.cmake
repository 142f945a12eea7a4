# Runs FARRUN in an empty working directory WORKDIR and checks that it fails to start as it should:
# status 255 and standard output ending in "Can Not Init" with no line end. Before that come the
# reports of the images that the empty directory lacks.
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(COMMAND "${FARRUN}"
  WORKING_DIRECTORY "${WORKDIR}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
file(REMOVE_RECURSE "${WORKDIR}")

set(expected "Can Not Init")
string(LENGTH "${out}" outLength)
string(LENGTH "${expected}" expectedLength)
string(FIND "${out}" "${expected}" at REVERSE)
math(EXPR endsAt "${at} + ${expectedLength}")
if(NOT status STREQUAL "255")
  message(FATAL_ERROR "exit status ${status}, expected 255\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(at EQUAL -1 OR NOT endsAt EQUAL outLength)
  message(FATAL_ERROR "stdout does not end in \"${expected}\" without a line end:\n[${out}]")
endif()
message(STATUS "status 255, stdout ends in \"${expected}\"")
