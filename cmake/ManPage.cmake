# Writes a program's manual page from its own --help and --version with
# help2man, gzip-compressed as Debian keeps manual pages. The whatis entry is
# the first line of the help up to its first colon: the program's own words
# for what it is.
#   cmake -DHELP2MAN=... -DPROGRAM=<program> -DOUTPUT=<name>.1.gz -P ManPage.cmake
foreach(var HELP2MAN PROGRAM OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
string(REGEX MATCH "^[^\n:]*" name "${help}")
string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
# The NAME section from an include file: help2man reads files in the locale's
# encoding, where a --name argument would be taken byte by byte.
get_filename_component(program_name ${PROGRAM} NAME)
file(WRITE ${page}.h2m "[NAME]\n${program_name} \\- ${name}\n")
execute_process(
  COMMAND ${HELP2MAN} --no-info --locale=C.UTF-8 --include=${page}.h2m --output=${page} ${PROGRAM}
  RESULT_VARIABLE status)
file(REMOVE ${page}.h2m)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM} (${status})")
endif()
# -n: no name or time in the header, so the same help gives the same bytes.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${page}")
endif()
