# A whole override install through the privileged tool. The benchmark runs from a bundle laid out
# as the model's tests lay theirs out: its own copy of the tool, the standard timing table, and
# the overrides directory beside the bundle.
find_package(benchmark REQUIRED)
find_package(GTest REQUIRED)
file(REAL_PATH "${CMAKE_CURRENT_BINARY_DIR}" override_bench_dir)
set(override_bench_bundle "${override_bench_dir}/OverrideBench/ModelBundle")
vantorix_add_install_tool(InstallForOverrideBench "${override_bench_bundle}/Resources"
    "${override_bench_dir}/OverrideBench/ModelOverrides" "${override_bench_dir}/no-escalation"
    TEST_ROOT "${override_bench_dir}/OverrideBench/Roots")
configure_file("${PROJECT_SOURCE_DIR}/resources/StdRes.plist"
    "${override_bench_bundle}/Resources/StdRes.plist" COPYONLY)

add_executable(OverrideBench "${CMAKE_CURRENT_LIST_DIR}/OverrideBench.cpp")
target_include_directories(OverrideBench PRIVATE "${PROJECT_SOURCE_DIR}/tests/Source")
target_compile_definitions(OverrideBench PRIVATE
    VANTORIX_MODEL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/Source/fixtures")
target_link_libraries(OverrideBench PRIVATE VtrSource GTest::gtest benchmark::benchmark)
add_dependencies(OverrideBench InstallForOverrideBench)
set_target_properties(OverrideBench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${override_bench_bundle}")
