# The refresh measurement in real time: four simulated displays measured at once from the beam of
# the stored display services and from the vertical blanks of a fake card behind the Linux display
# services, the error after 2, 5 and 10 seconds and each worker's processor time. A plain timed
# program, since one run takes ten seconds.
add_executable(SpeedCheckBench "${CMAKE_CURRENT_LIST_DIR}/SpeedCheckBench.cpp")
target_link_libraries(SpeedCheckBench PRIVATE VtrSource VtrFakeDrm)
target_include_directories(SpeedCheckBench PRIVATE "${PROJECT_SOURCE_DIR}/tests/Platform")
