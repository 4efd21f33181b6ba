# Test pattern painting per pattern at two screen sizes, against a plain fill. A plain timed
# program that prints one table per size.
add_executable(PatternBench "${CMAKE_CURRENT_LIST_DIR}/PatternBench.cpp")
target_link_libraries(PatternBench PRIVATE VtrQtCanvas)

# The animated patterns repainted full screen at 3840 x 2160 through a widget, against a fill.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(FullScreenBench "${CMAKE_CURRENT_LIST_DIR}/FullScreenBench.cpp")
target_link_libraries(FullScreenBench PRIVATE VtrQtCanvas Qt6::Widgets)
