belvane_add_gtest(profile_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile/ProfileTest.cpp
  LIBS belvane_win16)
