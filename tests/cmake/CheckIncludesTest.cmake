# The folder rule check on a small tree: a lower folder that includes a higher one fails and
# names the file, the include and the rule; a folder that includes only what it may passes.
# Run with: cmake -DCHECK=<cmake/CheckIncludes.cmake> -DWORK=<scratch folder> -P this file
file(REMOVE_RECURSE "${WORK}")
set(TREES "")
file(WRITE "${WORK}/src/core/Boot.cpp" "#include \"core/Boot.h\"\n#include \"platform/core/Log.h\"\n#include <vector>\n")
file(WRITE "${WORK}/src/core/Bad.cpp" "  #  include \"gameplay/stage/StageController.h\" // reaches up\n")
file(WRITE "${WORK}/src/gameplay/stage/StageController.cpp" "#include \"core/Boot.h\"\n#include \"Local.h\"\n#include \"tools/Other.h\"\n")

function(run_check folder uses allowed resultVar outputVar)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/src -DFOLDER=${folder} "-DUSES=${uses}" "-DALLOWED=${allowed}"
            "-DKNOWN=platform/core,core,gameplay/stage,mainmenu" "-DTREES=${TREES}" -DSTAMP=${WORK}/stamps/${resultVar}.ok -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${resultVar} ${result} PARENT_SCOPE)
  set(${outputVar} "${out}${err}" PARENT_SCOPE)
endfunction()

run_check(core "platform/core" "platform/core" coreResult coreOutput)
if(coreResult EQUAL 0)
  message(FATAL_ERROR "core including gameplay/stage passed the check")
endif()
foreach(expected "Folder dependency rule broken: src/core uses platform/core"
                 "src/core/Bad.cpp includes \"gameplay/stage/StageController.h\"")
  string(FIND "${coreOutput}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check's message lacks \"${expected}\":\n${coreOutput}")
  endif()
endforeach()
string(FIND "${coreOutput}" "Boot.cpp" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "An allowed include was reported:\n${coreOutput}")
endif()
if(EXISTS "${WORK}/stamps/coreResult.ok")
  message(FATAL_ERROR "A failed check left its stamp")
endif()

run_check(gameplay/stage "core" "core,platform/core" stageResult stageOutput)
if(NOT stageResult EQUAL 0 OR NOT EXISTS "${WORK}/stamps/stageResult.ok")
  message(FATAL_ERROR "Includes of lower, local and unknown folders failed the check:\n${stageOutput}")
endif()

# A folder whose subfolders belong to it: its subfolders' files are checked as its own and may
# include each other; a lower folder reaching into a subfolder is caught.
set(TREES "mainmenu")
file(WRITE "${WORK}/src/mainmenu/Menu.cpp" "#include \"mainmenu/widgets/Button.h\"\n#include \"core/Boot.h\"\n")
file(WRITE "${WORK}/src/mainmenu/widgets/Button.cpp" "#include \"mainmenu/Menu.h\"\n")
run_check(mainmenu "core" "core,platform/core" menuResult menuOutput)
if(NOT menuResult EQUAL 0)
  message(FATAL_ERROR "A tree including its own subfolders failed the check:\n${menuOutput}")
endif()
file(WRITE "${WORK}/src/mainmenu/widgets/Bad.cpp" "#include \"gameplay/stage/StageController.h\"\n")
run_check(mainmenu "core" "core,platform/core" badTreeResult badTreeOutput)
string(FIND "${badTreeOutput}" "src/mainmenu/widgets/Bad.cpp includes" at)
if(badTreeResult EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "A subfolder's file reaching up was not caught:\n${badTreeOutput}")
endif()
file(WRITE "${WORK}/src/core/Reach.cpp" "#include \"mainmenu/widgets/Button.h\"\n")
run_check(core "platform/core" "platform/core" reachResult reachOutput)
string(FIND "${reachOutput}" "src/core/Reach.cpp includes" at)
if(reachResult EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "A lower folder including a tree's subfolder was not caught:\n${reachOutput}")
endif()
file(REMOVE_RECURSE "${WORK}")
