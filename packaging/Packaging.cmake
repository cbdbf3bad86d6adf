# Installation where desktops find the program, and a Debian package.
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/belvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BELVANE_ROOT}/forms/pictures/sound1/ProgramIcon.xpm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME belvane.xpm)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keeps a collection of WAV sound files in order")
set(CPACK_PACKAGE_CONTACT "Belvane developers <belvane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
