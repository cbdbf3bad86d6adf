target_sources(belvane_vcl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileCtrl.cpp
)
