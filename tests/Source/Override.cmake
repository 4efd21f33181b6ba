# The override file's tests run in the model's test bundle: they load displays the way the display
# table does, and the writer reads the standard timing table among the bundle's resources. Include
# this file after Model.cmake and before the SourceTests target.
set(override_bundle_tests ${CMAKE_CURRENT_LIST_DIR}/OverrideFileTest.cpp)
list(REMOVE_ITEM source_tests ${override_bundle_tests})
target_sources(ModelTests PRIVATE ${override_bundle_tests})
configure_file(${PROJECT_SOURCE_DIR}/resources/StdRes.plist "${model_bundle}/Resources/StdRes.plist"
    COPYONLY)
