# Where `cmake --install` puts each part, relative to the prefix, and how the programs that load
# Vesparo.DLL find it there. The frei0r plug-ins go to lib/frei0r-1 under any prefix, since FFmpeg
# and MLT look in /usr/lib/frei0r-1 (not in a multiarch lib folder); the component and its manager
# go once to lib/vesparo, which vesparo-render (in bin/) and the plug-ins reach by a path relative to
# their own folder.
set(VESPARO_FREI0R_DIR "lib/frei0r-1" CACHE STRING "Folder of the frei0r plug-ins, relative to the install prefix")
set(VESPARO_COMPONENT_DIR "lib/vesparo"
    CACHE STRING "Folder of Vesparo.DLL and NorvaneManager.DLL, relative to the install prefix")
set(VESPARO_DOC_DIR "share/doc/vesparo" CACHE STRING "Folder of the licence, notices, docs and examples")
set(VESPARO_BIN_DIR "bin")
foreach(folder VESPARO_FREI0R_DIR VESPARO_COMPONENT_DIR VESPARO_DOC_DIR)
  if(IS_ABSOLUTE "${${folder}}")
    message(FATAL_ERROR "${folder} is relative to CMAKE_INSTALL_PREFIX: ${${folder}}")
  endif()
endforeach()
# The component's folder as seen from the program's and from the plug-ins' folder.
file(RELATIVE_PATH VESPARO_COMPONENT_FROM_BIN "/${VESPARO_BIN_DIR}" "/${VESPARO_COMPONENT_DIR}")
file(RELATIVE_PATH VESPARO_COMPONENT_FROM_FREI0R "/${VESPARO_FREI0R_DIR}" "/${VESPARO_COMPONENT_DIR}")
