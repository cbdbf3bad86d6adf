# Run by cpack before it makes the package: without dpkg-shlibdeps (from
# dpkg-dev) CPack would make a package that depends on none of the
# libraries the program links, one that installs without a word and then
# cannot start. Better no package than that one.
# Looked up where the shell would look, as CPack runs it.
find_program(BELVANE_DPKG_SHLIBDEPS dpkg-shlibdeps NO_DEFAULT_PATH PATHS ENV PATH)
if(NOT BELVANE_DPKG_SHLIBDEPS)
  message(FATAL_ERROR
    "dpkg-shlibdeps is missing, so the package would not name the libraries it needs. "
    "Install dpkg-dev (scripts/deps.sh build installs it) and run cpack again.")
endif()
