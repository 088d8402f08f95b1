# Cross-builds the 32-bit Windows DLLs with Debian's mingw-w64 (i686-w64-mingw32) and runs the
# target's programs under Wine, so that CTest runs the suite on the build host.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
#
# The Wine prefix lives in the system's temporary folder (one per build folder unless
# VESPARO_WINEPREFIX names another); cmake/wine-run creates it on first use and removes it with --stop.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VESPARO_MINGW_TRIPLET i686-w64-mingw32)
# The posix thread model: std::thread and std::mutex work, and winpthreads is linked in statically.
set(CMAKE_C_COMPILER ${VESPARO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VESPARO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VESPARO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VESPARO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 scalar arithmetic instead of x87, so that float and double results equal the x86-64 build's.
# A host may call in with a stack aligned to 4 bytes only: functions that need more realign it.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
# Every DLL and program needs nothing beside it but system DLLs.
set(VESPARO_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VESPARO_MINGW_STATIC_RUNTIME}")
# A DLL's __stdcall entry points are exported under their plain names (DllCreateInstance, not
# DllCreateInstance@12), as hosts look them up with GetProcAddress.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VESPARO_MINGW_STATIC_RUNTIME} -Wl,--kill-at")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${VESPARO_MINGW_STATIC_RUNTIME} -Wl,--kill-at")

if(NOT VESPARO_WINEPREFIX)
  if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
    set(_vesparo_temp "$ENV{TMPDIR}")
  else()
    set(_vesparo_temp /tmp)
  endif()
  string(MD5 _vesparo_build_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${_vesparo_build_hash}" 0 12 _vesparo_build_hash)
  set(VESPARO_WINEPREFIX "${_vesparo_temp}/vesparo-wine-${_vesparo_build_hash}")
endif()
set(VESPARO_WINEPREFIX "${VESPARO_WINEPREFIX}" CACHE PATH "Wine prefix in which the target's programs run")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${VESPARO_WINEPREFIX}")
