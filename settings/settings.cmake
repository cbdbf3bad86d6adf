target_sources(belvane_settings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
)
