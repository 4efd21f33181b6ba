# The refresh measurement in real time: four simulated displays of the stored display services
# measured at once, the error after 2, 5 and 10 seconds and each worker's processor time. A plain
# timed program, since one run takes ten seconds.
add_executable(SpeedCheckBench "${CMAKE_CURRENT_LIST_DIR}/SpeedCheckBench.cpp")
target_link_libraries(SpeedCheckBench PRIVATE VtrSource)
target_include_directories(SpeedCheckBench PRIVATE "${PROJECT_SOURCE_DIR}/tests/Platform")
