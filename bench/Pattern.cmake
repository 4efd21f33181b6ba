# Test pattern painting per pattern at two screen sizes, against a plain fill. A plain timed
# program that prints one table per size.
add_executable(PatternBench "${CMAKE_CURRENT_LIST_DIR}/PatternBench.cpp")
target_link_libraries(PatternBench PRIVATE VtrQtCanvas)
