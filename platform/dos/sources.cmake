target_sources(belvane_dos PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Dos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeStamps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Files.cpp
)
