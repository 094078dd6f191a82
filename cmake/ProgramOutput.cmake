# Runs a build-time command and keeps what it prints on standard output as a
# file; a failing command fails the build and leaves no file.
#   cmake "-DCOMMAND=<program>;<arguments>" -DOUTPUT=<file> -P ProgramOutput.cmake
execute_process(COMMAND ${COMMAND} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${COMMAND} failed (${status})")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
