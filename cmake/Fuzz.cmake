# libFuzzer targets (clang only): configure with -DBELVANE_FUZZ=ON, or run
# scripts/fuzz, which builds and runs them.
option(BELVANE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(BELVANE_FUZZ)
  add_subdirectory(tests/fuzz)
endif()
