belvane_add_gtest(inifiles_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/inifiles/IniFileTest.cpp
  LIBS belvane_vcl)
