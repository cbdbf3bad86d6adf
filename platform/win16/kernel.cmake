# The KERNEL file services stand on the DOS view alone; a library of their
# own lets the run-time and the program's file routines (and their tests)
# use them without the sound service.
add_library(belvane_kernel STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Kernel.cpp
)
target_include_directories(belvane_kernel PUBLIC ${BELVANE_ROOT})
target_link_libraries(belvane_kernel PUBLIC belvane_dos)
target_link_libraries(belvane_win16 PUBLIC belvane_kernel)
