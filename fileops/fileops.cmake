# The file queries and the copy and move routines need only the run-time
# routines and the KERNEL file services, not the windows: a library of their
# own, which belvane_fileops links, lets them build and be tested without the
# forms.
add_library(belvane_fileops_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FileOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileCopy.cpp
)
target_include_directories(belvane_fileops_core PUBLIC ${BELVANE_ROOT})
target_link_libraries(belvane_fileops_core PUBLIC belvane_sysutils belvane_kernel belvane_dos)
target_link_libraries(belvane_fileops PUBLIC belvane_fileops_core)
