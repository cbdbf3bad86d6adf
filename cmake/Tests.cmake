include(GoogleTest)

# belvane_add_gtest(NAME SOURCES ... LIBS ... [QT] [PROPERTIES name value ...])
# One test binary; its cases are discovered when ctest runs. QT binaries get
# the offscreen platform and a QApplication from the support main; every
# binary's main sends sound to SDL's dummy driver. PROPERTIES are set on
# each of its cases.
function(belvane_add_gtest name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} belvane_testsupport GTest::gtest GTest::gmock
                                        belvane_warnings)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE belvane_testmain_qt Qt6::Widgets)
  else()
    target_link_libraries(${name} PRIVATE belvane_testmain)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    PROPERTIES TIMEOUT 120 ${ARG_PROPERTIES})
endfunction()
