# Run by cpack before it makes the package: without dpkg-shlibdeps (from
# dpkg-dev) CPack would make a package that depends on none of the
# libraries the program links, one that installs without a word and then
# cannot start. Better no package than that one.
# Looked up where the shell would look, as CPack runs it. A script run by
# cpack has no policies of its own, and find_program's old rule takes any
# readable file of that name; so the one taken must be executable and must
# answer --version, as CPack will run it (a broken interpreter line or a
# half-removed dpkg-dev fails here, not later in the middle of cpack).
cmake_policy(PUSH)
cmake_policy(SET CMP0109 NEW)

function(belvane_shlibdeps_runs result candidate)
  execute_process(COMMAND "${candidate}" --version
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 30)
  if(NOT status STREQUAL "0")
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

find_program(BELVANE_DPKG_SHLIBDEPS dpkg-shlibdeps NO_DEFAULT_PATH NO_CACHE PATHS ENV PATH
             VALIDATOR belvane_shlibdeps_runs)
cmake_policy(POP)
if(NOT BELVANE_DPKG_SHLIBDEPS)
  message(FATAL_ERROR
    "dpkg-shlibdeps is missing or does not run, so the package would not name the libraries "
    "it needs. Install dpkg-dev (scripts/deps.sh build installs it) and run cpack again.")
endif()
