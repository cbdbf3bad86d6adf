# Copy throughput and memory of FileOps::CopyFileTo against dd and cp.
add_executable(bench_copy ${CMAKE_CURRENT_LIST_DIR}/copy/CopyBench.cpp)
target_link_libraries(bench_copy PRIVATE belvane_fileops)
