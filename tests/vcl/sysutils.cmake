belvane_add_gtest(sysutils_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sysutils/DateTimeTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sysutils/FileRoutinesTests.cpp
  LIBS belvane_sysutils)
