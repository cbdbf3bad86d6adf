# The look of the four windows as the user sees it: live geometry, captions,
# keyboard order, access keys, fonts, title-bar buttons, the message box, and
# the names the accessibility tools read.
find_package(Qt6 REQUIRED COMPONENTS Test)
belvane_add_gtest(look_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/look/LookFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/look/GeometryTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/look/KeyboardTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/look/FontTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/look/AccessibilityTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/look/MessageBoxLookTests.cpp
  LIBS belvane_testsupport_qt belvane_forms belvane_fileops belvane_settings belvane_vcl belvane_win16 belvane_dos Qt6::Test
  QT)
