# The link graph of the project's targets (cmake --graphviz, in a folder of its own) looked at
# for circles; a circle, or a configure that fails, fails the test.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SORGENTI} -B ${GRAFO} -G ${GENERATORE} --graphviz=${GRAFO}/collegamenti.dot
  RESULT_VARIABLE esito
  OUTPUT_QUIET)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "configurazione per il grafo dei collegamenti non riuscita (${esito})")
endif()
execute_process(COMMAND ${PYTHON} ${CICLI} ${GRAFO}/collegamenti.dot RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR "librerie in cerchio nel grafo dei collegamenti")
endif()
