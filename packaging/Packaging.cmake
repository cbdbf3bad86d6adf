# Installation where desktops find the program, and a Debian package.
include(GNUInstallDirs)

add_executable(icon_png ${CMAKE_CURRENT_LIST_DIR}/IconPng.cpp)
target_include_directories(icon_png PRIVATE ${BELVANE_ROOT})
target_link_libraries(icon_png PRIVATE Qt6::Gui)
set(BELVANE_ICON_PNG ${CMAKE_BINARY_DIR}/belvane.png)
add_custom_command(OUTPUT ${BELVANE_ICON_PNG}
  COMMAND icon_png ${BELVANE_ICON_PNG}
  DEPENDS icon_png ${BELVANE_ROOT}/forms/pictures/sound1/ProgramIcon.h
  COMMENT "Drawing the program icon")
add_custom_target(belvane_icon ALL DEPENDS ${BELVANE_ICON_PNG})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/belvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BELVANE_ICON_PNG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keeps a collection of WAV sound files in order")
set(CPACK_PACKAGE_CONTACT "Belvane developers <belvane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time, not linked: the X11 platform plugin and a sans-serif face.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
