# vesparo_add_dll(NAME SOURCES... [EXPORT_MAP FILE]): a DLL as hosts load it, NAME.DLL in bin/ with no
# "lib" prefix on any platform. With an export map, the Linux build exports only what the map names
# and resolves every symbol at link time. On Windows the toolchain file already exports the plain
# names of __stdcall entry points (--kill-at) and links the runtime statically.
function(vesparo_add_dll name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_MAP" "")
  add_library(${name} SHARED ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".DLL")
  if(arg_EXPORT_MAP AND NOT WIN32)
    target_link_options(${name} PRIVATE -Wl,--version-script=${arg_EXPORT_MAP} ${VESPARO_DLL_LINK_CHECKS})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${arg_EXPORT_MAP})
  endif()
endfunction()
