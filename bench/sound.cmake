add_executable(bench_sound ${CMAKE_CURRENT_LIST_DIR}/sound/SoundBench.cpp)
target_link_libraries(bench_sound PRIVATE belvane_win16 belvane_dos)
