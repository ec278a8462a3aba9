# Records a scenario anew (record-sensors.py) and fails when it differs from the one in
# the tree: run tests/ipmisim/record-sensors.py sensors <build>/tests/ipmisim
# tests/e2e/bmc/sensors.bmc after changing the kind.
execute_process(COMMAND ${PYTHON} ${SCRIPT} sensors ${BUILD} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "record-sensors.py failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${EXPECTED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} is not what ipmi_sim answers now: record it again")
endif()
