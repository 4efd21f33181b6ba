# The display model against the real privileged tool: a test bundle whose Resources/ holds a copy
# of the tool writing into ModelOverrides beside the bundle, as the application's folder holds the
# real one. The display table's tests live here too, since its first use runs the start-up checks,
# which need the bundle. Include this file between the glob of source_tests and the SourceTests
# target: it takes its own test files out of that list (anywhere else they are built into
# SourceTests as well, where they skip).
set(model_bundle_tests
    ${CMAKE_CURRENT_LIST_DIR}/DisplayTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VantorixInstalledTest.cpp)
list(REMOVE_ITEM source_tests ${model_bundle_tests})

file(REAL_PATH "${CMAKE_CURRENT_BINARY_DIR}" model_binary_dir)
set(model_bundle "${model_binary_dir}/ModelBundle")
set(model_overrides "${model_binary_dir}/ModelOverrides")
vantorix_add_install_tool(InstallForModelTests "${model_bundle}/Resources" "${model_overrides}"
    "${model_binary_dir}/no-escalation" TEST_ROOT "${model_binary_dir}/ModelRoots")

add_executable(ModelTests ${model_bundle_tests})
target_link_libraries(ModelTests PRIVATE VtrSource VtrTestProcess VtrTestPreferences
    GTest::gtest_main)
target_compile_definitions(ModelTests PRIVATE
    VANTORIX_MODEL_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
    VANTORIX_MODEL_FIRMWARE="${model_binary_dir}/ModelRoots/firmware/edid")
add_dependencies(ModelTests InstallForModelTests)
set_target_properties(ModelTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${model_bundle}")
# The tests share the tool's overrides folder, so they take turns.
gtest_discover_tests(ModelTests PROPERTIES RESOURCE_LOCK vantorix-model-bundle)
