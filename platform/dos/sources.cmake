target_sources(belvane_dos PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Dos.cpp
)
