target_sources(belvane_fileops PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowRoutines.cpp
)
