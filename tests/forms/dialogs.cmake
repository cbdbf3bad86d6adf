# Widget tests of the destination dialog, the rename dialog and the About box,
# driven through the real main window.
find_package(Qt6 REQUIRED COMPONENTS Test)
belvane_add_gtest(dialogs_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/CopyDialogTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/RenameDialogTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/AboutBoxTests.cpp
  LIBS belvane_testsupport_qt belvane_forms belvane_fileops belvane_settings belvane_vcl Qt6::Test
  QT)
