target_sources(belvane_forms PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Sound2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound2Form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Fchngdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FchngdlgForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/About1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/About1Form.cpp
)
