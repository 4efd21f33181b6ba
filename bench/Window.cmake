# The application's start-up time and memory: the real program, offscreen, with a probe loaded
# beside it that tells when the main window is shown.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(WindowShownProbe MODULE WindowShownProbe.cpp)
target_link_libraries(WindowShownProbe PRIVATE Qt6::Widgets ${CMAKE_DL_LIBS})
add_executable(WindowStartBench WindowStartBench.cpp)
target_link_libraries(WindowStartBench PRIVATE Zyl)
target_compile_definitions(WindowStartBench PRIVATE
    VANTORIX_BENCH_APP="$<TARGET_FILE:Vantorix>"
    VANTORIX_BENCH_PROBE="$<TARGET_FILE:WindowShownProbe>")
add_dependencies(WindowStartBench Vantorix WindowShownProbe)
