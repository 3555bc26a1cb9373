# An installed copy of the game plays a stage from another folder, reading the content installed
# beside it. Run with: cmake -DBUILD=<build folder> -DWORK=<scratch folder> -P this file
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
foreach(installed bin/zapatilo share/zapatilo/data/catalog.json share/zapatilo/scenes/boot.json)
  if(NOT EXISTS "${WORK}/prefix/${installed}")
    message(FATAL_ERROR "The install lacks ${installed}")
  endif()
endforeach()
execute_process(
  COMMAND "${WORK}/prefix/bin/zapatilo" --headless --autoplay --stage stage_01 --data-dir "${WORK}/data"
          --summary "${WORK}/summary.json"
  WORKING_DIRECTORY "${WORK}/elsewhere"
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The installed game did not finish stage_01 (exit ${result}):\n${err}")
endif()
file(READ "${WORK}/summary.json" summary)
string(FIND "${summary}" "\"finished\":true" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The installed game's summary does not say finished: ${summary}")
endif()
file(REMOVE_RECURSE "${WORK}")
