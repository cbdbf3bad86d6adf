belvane_add_gtest(kernel_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kernel/KernelTests.cpp
  LIBS belvane_kernel)
