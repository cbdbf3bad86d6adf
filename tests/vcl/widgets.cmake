find_package(Qt6 REQUIRED COMPONENTS Test)
belvane_add_gtest(widgets_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/widgets/WidgetTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/ControlsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/FormsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/ButtonsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/LabelsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/MenusTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgets/DialogsTest.cpp
  LIBS belvane_vcl Qt6::Test
  QT)
