target_sources(belvane_forms PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Sound1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound1Form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowRoutines.cpp
)
