# Compiles one HLSL file to SPIR-V; a warning fails the build like an error, the
# same rule the run-time compiler keeps for script shaders.
execute_process(
  COMMAND ${VALIDATOR} ${FLAGS} -S ${STAGE} -o ${OUTPUT} ${INPUT}
  RESULT_VARIABLE _result
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _out)
if(NOT _result EQUAL 0 OR _out MATCHES "WARNING")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "shader ${INPUT} failed to compile:\n${_out}")
endif()
