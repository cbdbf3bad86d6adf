target_sources(belvane_vcl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileCtrl.cpp
)

# What the file-system controls list, worked out from the DOS view without
# Qt, so it is tested without widgets.
add_library(belvane_filectrl_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FileCtrlModel.cpp
)
target_include_directories(belvane_filectrl_model PUBLIC ${BELVANE_ROOT})
target_link_libraries(belvane_filectrl_model PUBLIC belvane_dos)
target_link_libraries(belvane_vcl PUBLIC belvane_filectrl_model)
