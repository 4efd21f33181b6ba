# The resolution list: rebuilding and recomputing 40 entries against a monitor's range.
find_package(benchmark REQUIRED)
add_executable(DisplayResolutionBench "${CMAKE_CURRENT_LIST_DIR}/DisplayResolutionBench.cpp")
target_link_libraries(DisplayResolutionBench PRIVATE VtrSource benchmark::benchmark_main)
