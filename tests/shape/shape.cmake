# Shape_Velmora_AEGP through the stand-in host: its registration, its command and menu hooks, the
# script object model its stored script uses, and the command with Mask_Velmora loaded. Included
# by tests/CMakeLists.txt.
add_executable(shape_test
    ${CMAKE_CURRENT_LIST_DIR}/RegistrationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptAdditionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp)
target_include_directories(shape_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(shape_test PRIVATE host_core GTest::gmock GTest::gtest_main project_warnings)
target_compile_definitions(shape_test PRIVATE
    SHAPE_VELMORA_AEGP_PATH="$<TARGET_FILE:Shape_Velmora_AEGP>"
    SHAPE_VELMORA_AEGP_PIPL_PATH="${CMAKE_SOURCE_DIR}/resources/Shape_Velmora_AEGP.pipl"
    PROBE_EFFECT_PATH="$<TARGET_FILE:companion_probe_effect>"
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>")
# The modules are loaded by path at run time, never linked.
add_dependencies(shape_test Shape_Velmora_AEGP companion_probe_effect Mask_Velmora_win)
gtest_discover_tests(shape_test)
