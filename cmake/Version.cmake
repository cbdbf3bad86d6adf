# belvane_version: the header "belvane/Version.h" with BELVANE_VERSION, made
# in the build tree from project()'s version. Only the sources that show the
# version link it, so a new version rebuilds those alone.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
               ${CMAKE_BINARY_DIR}/generated/belvane/Version.h @ONLY)
add_library(belvane_version INTERFACE)
target_include_directories(belvane_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
