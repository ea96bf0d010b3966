# Runs formread on INPUT and compares its exit code, standard output and standard error with
# EXPECT_CODE, the file EXPECT_OUT (when given) and EXPECT_ERR (when given).
execute_process(COMMAND ${FORMREAD} ${INPUT} RESULT_VARIABLE code OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT code EQUAL EXPECT_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_CODE}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECT_OUT)
  file(READ ${EXPECT_OUT} expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "stdout differs:\n${out}\nexpected:\n${expected}")
  endif()
endif()
if(DEFINED EXPECT_ERR AND NOT err STREQUAL "${EXPECT_ERR}\n")
  message(FATAL_ERROR "stderr differs:\n${err}\nexpected:\n${EXPECT_ERR}")
endif()
