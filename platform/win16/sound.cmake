target_sources(belvane_win16 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlSoundSink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultChime.cpp
)
