# Runs the picture maker into the build directory and compares its output with the committed
# picture, byte for byte.
execute_process(COMMAND ${MAKER} ${OUT} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "picture_maker failed: ${made}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${EXPECTED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "picture_maker output ${OUT} differs from ${EXPECTED}")
endif()
