belvane_add_gtest(sound_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sound/SoundFixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/PlaybackTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/FormatsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound/ServiceTest.cpp
  LIBS belvane_win16 PkgConfig::SNDFILE)
