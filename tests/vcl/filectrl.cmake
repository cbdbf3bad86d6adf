# The file-system controls: what they list, without widgets, and the
# widgets themselves on the offscreen platform.
belvane_add_gtest(filectrl_model_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filectrl/FileCtrlModelTest.cpp
  LIBS belvane_filectrl_model)

find_package(Qt6 REQUIRED COMPONENTS Test)
belvane_add_gtest(filectrl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filectrl/FileCtrlTest.cpp
  LIBS belvane_vcl Qt6::Test
  QT)
