# Widget tests of the main window: browsing, the file facts, play, delete,
# start-up with the settings file, and closing.
find_package(Qt6 REQUIRED COMPONENTS Test)
belvane_add_gtest(mainwindow_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/main/FormTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main/BrowsingTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main/FileInfoTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main/CommandsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main/StartupTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main/ProgramEntryTests.cpp
  LIBS belvane_testsupport_qt belvane_forms belvane_fileops belvane_settings belvane_vcl belvane_win16 belvane_dos Qt6::Test
  QT)
# The program entry is tested on the real binary.
target_compile_definitions(mainwindow_tests PRIVATE BELVANE_BINARY="$<TARGET_FILE:belvane>")
add_dependencies(mainwindow_tests belvane)
