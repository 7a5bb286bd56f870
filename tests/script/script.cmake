# Included by tests/CMakeLists.txt: the script engine, its object model and the host behaviours
# that scripts drive (reports of changed parameters, selection, command 21, undo groups).
add_executable(script_tests
    ${CMAKE_CURRENT_LIST_DIR}/ChecksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ObjectModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginScriptsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectionTest.cpp
)
target_include_directories(script_tests PRIVATE ${CMAKE_SOURCE_DIR}/host/src)
target_compile_definitions(script_tests PRIVATE
    MASK_VELMORA_PATH="$<TARGET_FILE:Mask_Velmora_win>")
add_dependencies(script_tests Mask_Velmora_win)
target_link_libraries(script_tests PRIVATE host_core GTest::gmock GTest::gtest_main
                                           project_warnings)
gtest_discover_tests(script_tests)

# The command-line program on the built-in sample project.
add_test(NAME aehost.script COMMAND aehost script --yes ${CMAKE_CURRENT_LIST_DIR}/sample.jsx)
set_tests_properties(aehost.script PROPERTIES PASS_REGULAR_EXPRESSION
    "^result: 1\nconfirm: \"Add a key to Mask 2\\?\" -> yes\nundo step: \"Sample\" \\(depth 0\\)\n.*mask \"Mask 2\": 3 vertices, 1 keyframe")
