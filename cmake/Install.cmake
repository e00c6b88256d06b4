# What `cmake --install` lays out below any prefix, and the Debian package
# `cpack -G DEB` makes of it:
#   bin/                      kalvesta, kalvesta-cli, kalvesta-updater
#   lib/kalvesta/             the build's copies of ffmpeg, ffprobe and ffplay,
#                             found by the programs as ../lib/kalvesta/
#   share/applications/       desktop entry
#   share/icons/hicolor/…     the icon (SVG)
#   share/metainfo/           AppStream metainfo
include(GNUInstallDirs)

set(KALVESTA_APP_ID "org.kalvesta.Kalvesta")
set(_data "${CMAKE_SOURCE_DIR}/app/data")

install(TARGETS kalvesta kalvesta-cli kalvesta-updater RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Fixed "lib", not CMAKE_INSTALL_LIBDIR: the programs look for their tools at
# ../lib/kalvesta/ beside their own folder, whatever the multiarch layout.
install(PROGRAMS
    "${KALVESTA_TOOL_DIR}/${KALVESTA_FFMPEG_NAME}"
    "${KALVESTA_TOOL_DIR}/${KALVESTA_FFPROBE_NAME}"
    "${KALVESTA_TOOL_DIR}/${KALVESTA_FFPLAY_NAME}"
    DESTINATION lib/kalvesta)
install(FILES "${_data}/${KALVESTA_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_data}/kalvesta.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME "${KALVESTA_APP_ID}.svg")
install(FILES "${_data}/${KALVESTA_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. Its library dependencies are found by dpkg-shlibdeps
# from every program it holds, the tool copies included (libavcodec and the
# rest come from there); ffmpeg itself is named so that the system keeps the
# tools' own data and the libraries they need, and Qt's SVG plugin because
# the window icon is an SVG (plugins are loaded, not linked).
set(CPACK_PACKAGE_NAME "kalvesta")
set(CPACK_PACKAGE_VENDOR "Kalvesta")
set(CPACK_PACKAGE_VERSION "${KALVESTA_VERSION_MAJOR}.${KALVESTA_VERSION_MINOR}.${KALVESTA_VERSION_RELEASE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Toplu video düzenleyici / batch video editor driving ffmpeg")
set(CPACK_PACKAGE_CONTACT "Kalvesta <kalvesta@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, libqt6svg6")
set(CPACK_STRIP_FILES OFF)
include(CPack)
