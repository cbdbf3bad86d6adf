# TFileListBox::SetDirectory on large directories, against find | sort.
add_executable(bench_filectrl ${CMAKE_CURRENT_LIST_DIR}/filectrl/FileListBench.cpp)
target_link_libraries(bench_filectrl PRIVATE belvane_vcl belvane_testsupport benchmark::benchmark
                                             Qt6::Widgets)
