# The Linux EDID of a 40-entry list on a real HDMI monitor of the EDID corpus.
find_package(benchmark REQUIRED)
find_package(GTest REQUIRED)
add_executable(LinuxEdidBench "${CMAKE_CURRENT_LIST_DIR}/LinuxEdidBench.cpp"
    "${PROJECT_SOURCE_DIR}/tests/Source/CorpusDisplaySet.cpp")
target_include_directories(LinuxEdidBench PRIVATE "${PROJECT_SOURCE_DIR}/tests/Source")
target_compile_definitions(LinuxEdidBench PRIVATE
    VANTORIX_EDID_CORPUS_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures/edid")
target_link_libraries(LinuxEdidBench PRIVATE VtrSource GTest::gtest benchmark::benchmark)
