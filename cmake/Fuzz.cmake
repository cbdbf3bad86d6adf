# libFuzzer targets (clang only): configure with -DBELVANE_FUZZ=ON, or run
# scripts/fuzz, which builds and runs them. scripts/fuzz compiles the whole
# tree with -fsanitize=fuzzer-no-link,address,undefined so that the platform
# code under test is instrumented too. The targets are declared in
# tests/fuzz/CMakeLists.txt.
option(BELVANE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(BELVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BELVANE_FUZZ needs clang (libFuzzer); configure with "
                      "-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()

set(BELVANE_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                       -fno-omit-frame-pointer)

# belvane_add_fuzzer(NAME SOURCE)
# One libFuzzer binary: the target's entry point in SOURCE over the fuzz
# support and the platform it drives.
function(belvane_add_fuzzer name source)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${BELVANE_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE ${BELVANE_FUZZ_FLAGS})
  target_link_libraries(${name} PRIVATE belvane_fuzzsupport belvane_sound belvane_win16 belvane_dos)
endfunction()
