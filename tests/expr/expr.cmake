# Included by tests/CMakeLists.txt: the expression engine (host/src/expr/) through the host,
# with the real Mask_Velmora and a stand-in for Mask_Nuvex's parameter layout (PathProbe.cpp).
add_host_plugin(expr_path_probe SOURCES ${CMAKE_CURRENT_LIST_DIR}/PathProbe.cpp)

add_executable(expr_tests
    ${CMAKE_CURRENT_LIST_DIR}/ArithmeticTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathFormsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReadsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ErrorsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToWorldTest.cpp
)
target_include_directories(expr_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(expr_tests PRIVATE
    MASK_VELMORA_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    PATH_PROBE_PATH="$<TARGET_FILE:expr_path_probe>")
# The modules are loaded by path at run time, never linked.
add_dependencies(expr_tests Mask_Velmora_win expr_path_probe)
target_link_libraries(expr_tests PRIVATE host_core GTest::gtest_main project_warnings)
gtest_discover_tests(expr_tests)

# The command-line program shows each expression with the value before and after it.
add_test(NAME aehost.script_expressions
    COMMAND aehost script ${CMAKE_CURRENT_LIST_DIR}/expressions.jsx)
set_tests_properties(aehost.script_expressions PROPERTIES PASS_REGULAR_EXPRESSION
    "^result: 1000,520,0\n.*expression on layer 1 \"Solid 1\" \"Position\": value \\+ \\[40, -20, 0\\]\n    value \\[960, 540, 0\\] before, \\[1000, 520, 0\\] after\n.*\"Z Rotation\": thisComp.layer\\('Nobody'\\).index\n    value 0 before, 0 after\n    error: Error: layer named 'Nobody' is missing or does not exist\n")

# The rewrite of expression texts alone (no plug-in).
add_executable(expr_rewrite_tests ${CMAKE_CURRENT_LIST_DIR}/RewriteTest.cpp)
target_include_directories(expr_rewrite_tests PRIVATE ${CMAKE_SOURCE_DIR}/host/src)
target_link_libraries(expr_rewrite_tests PRIVATE host_core GTest::gtest_main project_warnings)
gtest_discover_tests(expr_rewrite_tests)
