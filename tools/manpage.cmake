# Writes a program's manual page from its option table: runs PROGRAM
# --help-man into OUTPUT (cmake -DPROGRAM=... -DOUTPUT=... -P manpage.cmake).
execute_process(COMMAND "${PROGRAM}" --help-man
                OUTPUT_FILE "${OUTPUT}.tmp"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "${PROGRAM} --help-man failed: ${result}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
