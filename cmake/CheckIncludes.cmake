# Run by the build before a folder's target compiles (cmake -P):
#   -DROOT=<src> -DFOLDER=<folder> -DUSES=<folders it uses directly>
#   -DALLOWED=<folders it may include> -DKNOWN=<every folder>
#   -DTREES=<folders whose subfolders belong to them>
#   -DSTAMP=<file touched when the check passes>
# Fails when a header or source of FOLDER includes a header of a known folder that is neither
# FOLDER itself nor in ALLOWED. Includes without a folder part, or of folders outside src/,
# are not this check's business.
cmake_policy(SET CMP0057 NEW) # if(IN_LIST) in script mode
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" known "${KNOWN}")
string(REPLACE "," ";" trees "${TREES}")
if(FOLDER IN_LIST trees)
  file(GLOB_RECURSE files "${ROOT}/${FOLDER}/*.h" "${ROOT}/${FOLDER}/*.cpp")
else()
  file(GLOB files "${ROOT}/${FOLDER}/*.h" "${ROOT}/${FOLDER}/*.cpp")
endif()
set(violations "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    get_filename_component(includedFolder "${included}" DIRECTORY)
    foreach(tree IN LISTS trees)
      if(includedFolder MATCHES "^${tree}/")
        set(includedFolder ${tree})
      endif()
    endforeach()
    if(includedFolder STREQUAL "" OR includedFolder STREQUAL FOLDER)
      continue()
    endif()
    list(FIND known "${includedFolder}" isKnown)
    list(FIND allowed "${includedFolder}" isAllowed)
    if(isKnown GREATER -1 AND isAllowed EQUAL -1)
      file(RELATIVE_PATH shown "${ROOT}/.." "${file}")
      string(APPEND violations "  ${shown} includes \"${included}\"\n")
    endif()
  endforeach()
endforeach()
if(violations)
  string(REPLACE "," ", " shownUses "${USES}")
  if(shownUses STREQUAL "")
    set(shownUses "nothing")
  endif()
  message(FATAL_ERROR
    "Folder dependency rule broken: src/${FOLDER} uses ${shownUses} and what those use, "
    "nothing else (the table of folders at the top of CMakeLists.txt):\n${violations}"
    "Reach a higher folder through an interface this folder owns, or change the table deliberately.")
endif()
get_filename_component(stampFolder "${STAMP}" DIRECTORY)
file(MAKE_DIRECTORY "${stampFolder}")
file(TOUCH "${STAMP}")
