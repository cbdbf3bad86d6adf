# Replays every kept fuzz input (the seed corpora and the inputs that once
# broke a target) through the fuzz targets' own code, with the ordinary
# compiler, as part of the test suite.
set(_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
belvane_add_gtest(fuzz_regression_tests
  SOURCES
    ${_fuzz_dir}/RegressionTests.cpp
    ${_fuzz_dir}/FuzzSupport.cpp
    ${_fuzz_dir}/ProfileFuzzer.cpp
    ${_fuzz_dir}/DosPathFuzzer.cpp
    ${_fuzz_dir}/WavDecoderFuzzer.cpp
  LIBS belvane_win16 belvane_dos)
target_compile_definitions(fuzz_regression_tests PRIVATE
  BELVANE_FUZZ_NO_ENTRY
  BELVANE_FUZZ_INPUTS="${_fuzz_dir}")
