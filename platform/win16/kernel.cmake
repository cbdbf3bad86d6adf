target_sources(belvane_win16 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Kernel.cpp
)
