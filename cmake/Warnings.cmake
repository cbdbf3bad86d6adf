# belvane_warnings: the warnings the tree's own code is built with; every
# target links it PRIVATE, so the warnings never reach a target through
# another's interface. Qt, SDL, GoogleTest and the other libraries' headers
# come in as system headers and stay out of it.
#
# BELVANE_WARNINGS_AS_ERRORS makes the warnings errors. The presets CI builds
# (test, sanitize, fuzz) turn it on; it is off by default, and so in the
# release preset, so that a user's newer compiler, warning of something new,
# never stops a build of the program.
option(BELVANE_WARNINGS_AS_ERRORS "Treat the compiler's warnings as errors" OFF)

add_library(belvane_warnings INTERFACE)
target_compile_options(belvane_warnings INTERFACE -Wall -Wextra -Wshadow)
# GCC 12 at -O3 (the Release builds) warns of overlapping copies inside
# libstdc++'s own std::string code where none can happen (a false
# positive of that release); those warnings say nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(belvane_warnings INTERFACE -Wno-restrict)
endif()
if(BELVANE_WARNINGS_AS_ERRORS)
  target_compile_options(belvane_warnings INTERFACE -Werror)
endif()
