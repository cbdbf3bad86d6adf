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
if(BELVANE_WARNINGS_AS_ERRORS)
  target_compile_options(belvane_warnings INTERFACE -Werror)
endif()
