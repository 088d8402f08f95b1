# GoogleTest built for the target from Debian's sources (the googletest package), for cross builds
# where the build host's libgtest cannot be linked. Defines the same GTest:: targets as find_package.
set(VESPARO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${VESPARO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${VESPARO_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()

set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
# GoogleTest's own synchronisation uses Win32 primitives on this target.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)

# GoogleTest is built with its own flags, not with the project's warnings and -Werror.
get_directory_property(_vesparo_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${VESPARO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_vesparo_compile_options}")
