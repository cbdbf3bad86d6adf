# belvane_add_library(NAME SOURCES ...)
# The static library of the folder whose CMakeLists.txt calls it: one folder,
# one library. Headers are included by their path from the top of the tree
# ("platform/dos/Dos.h"), and a library's users see its headers and no
# others: each library offers an include folder of its own in the build tree
# that holds one link, to its source folder. So an include of a library that
# is not linked fails to compile, and a PRIVATE link keeps a library's own
# dependencies from its users. Every library is built with the tree's
# warnings (belvane_warnings, cmake/Warnings.cmake).
function(belvane_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${BELVANE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  set(offered ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${offered}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${offered}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${offered})
  target_link_libraries(${name} PRIVATE belvane_warnings)
endfunction()
