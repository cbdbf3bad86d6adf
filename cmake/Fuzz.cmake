# libFuzzer targets (clang only): -DBELVANE_FUZZ=ON, as the fuzz preset that
# scripts/fuzz builds sets it. The whole tree is then compiled with the
# fuzzer's coverage instrumentation and the sanitizers, so that the fuzzer
# sees coverage in the platform code it drives and the sanitizers check it;
# the targets alone link libFuzzer's main. The targets are declared in
# tests/fuzz/CMakeLists.txt, which lists them for scripts/fuzz in
# <build>/fuzz-targets.txt.
option(BELVANE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(BELVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BELVANE_FUZZ needs clang (libFuzzer); configure with "
                      "-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()

if(BELVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link ${BELVANE_SANITIZER_FLAGS})
  add_link_options(-fsanitize=${BELVANE_SANITIZERS})
endif()

# belvane_add_fuzzer(NAME SOURCE)
# One libFuzzer binary: the target's entry point in SOURCE over the fuzz
# support and the platform it drives.
function(belvane_add_fuzzer name source)
  add_executable(${name} ${source})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE belvane_fuzzsupport belvane_sound belvane_win16 belvane_dos
                                        belvane_warnings)
  set_property(GLOBAL APPEND PROPERTY BELVANE_FUZZ_TARGETS ${name})
endfunction()
