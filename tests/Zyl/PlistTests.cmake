# The test bundle of ZylTests: like the application, the tests find their resources in the
# Resources folder beside their executable. It is refreshed on every build, so that edited or
# removed fixtures take effect. Include this file after ZylTests is defined.
set(ZYL_TEST_RESOURCES_SOURCE "${CMAKE_CURRENT_LIST_DIR}/fixtures/strings/Resources")
add_custom_target(ZylTestResources
    COMMAND ${CMAKE_COMMAND} -E rm -rf "$<TARGET_FILE_DIR:ZylTests>/Resources"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${ZYL_TEST_RESOURCES_SOURCE}"
            "$<TARGET_FILE_DIR:ZylTests>/Resources"
    COMMENT "Copying the test bundle's resources beside ZylTests"
    VERBATIM)
add_dependencies(ZylTests ZylTestResources)
