# The resolutions tab's commands through the real window offscreen: time to the refreshed table and
# passes over the whole list, per command.
find_package(benchmark REQUIRED)
include("${PROJECT_SOURCE_DIR}/tests/Source/CheckThisOut/ListPasses.cmake")
add_executable(ResolutionTableBench "${CMAKE_CURRENT_LIST_DIR}/ResolutionTableBench.cpp")
target_link_libraries(ResolutionTableBench PRIVATE VtrQtWindow benchmark::benchmark)
target_compile_definitions(ResolutionTableBench PRIVATE
    VANTORIX_SAMPLE_DISPLAYS="${PROJECT_SOURCE_DIR}/resources/Displays/sample.plist")
vantorix_count_list_passes(ResolutionTableBench)
