# The run-time routines stand on the DOS view alone (no Qt), so they are a
# library of their own that the visual layer links and that tests and other
# Qt-free code can use without the widgets.
add_library(belvane_sysutils STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SysUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegionalSettings.cpp
)
target_include_directories(belvane_sysutils PUBLIC ${BELVANE_ROOT})
target_link_libraries(belvane_sysutils PUBLIC belvane_dos)
target_link_libraries(belvane_vcl PUBLIC belvane_sysutils)
