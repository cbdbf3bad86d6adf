add_executable(bench_listing ${CMAKE_CURRENT_LIST_DIR}/listing/ListingBench.cpp)
target_link_libraries(bench_listing PRIVATE belvane_dos benchmark::benchmark)
