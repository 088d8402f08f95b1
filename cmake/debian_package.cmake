# The Debian package of what `cmake --install` writes, under /usr: `cpack -G DEB` in the build folder
# (or `cmake --build build --target package`) writes vesparo_VERSION_amd64.deb. Its dependencies are
# the shared libraries the programs link, as dpkg-shlibdeps finds them; FFmpeg and melt, which load
# the plug-ins, are suggested.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vesparo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vesparo authors")
set(CPACK_PACKAGE_CONTACT "The Vesparo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Animated title effects: the component, vesparo-render and frei0r plug-ins")
set(CPACK_PACKAGE_DESCRIPTION
    "An in-process title-effects component, the vesparo-render command that renders title files into frames and videos, and frei0r plug-ins that draw them in FFmpeg and MLT (melt, Kdenlive, Shotcut).")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without the debugging information of a RelWithDebInfo build.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg, melt")
include(CPack)
