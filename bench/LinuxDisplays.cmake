# The Linux display services on a fake sysfs tree and a fake card: listing and loading every
# display, median of 15 repetitions.
find_package(benchmark REQUIRED)
add_executable(LinuxDisplaysBench "${CMAKE_CURRENT_LIST_DIR}/LinuxDisplaysBench.cpp")
target_link_libraries(LinuxDisplaysBench PRIVATE VtrFakeDrm benchmark::benchmark_main)
target_compile_definitions(LinuxDisplaysBench PRIVATE
    VANTORIX_EDID_CORPUS_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures/edid")
