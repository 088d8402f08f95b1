# Runs a tool and compares its standard output with an expected file, line endings aside.
# -DTOOL=path -DEXPECTED=path [-DEMULATOR=command]
execute_process(COMMAND ${EMULATOR} ${TOOL} OUTPUT_VARIABLE actual RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} exited with ${status}")
endif()
file(READ ${EXPECTED} expected)
string(REPLACE "\r" "" actual "${actual}")
string(REPLACE "\r" "" expected "${expected}")
if(NOT actual STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/actual-output.txt "${actual}")
  message(FATAL_ERROR "output of ${TOOL} differs from ${EXPECTED}; it is in ${CMAKE_CURRENT_BINARY_DIR}/actual-output.txt")
endif()
