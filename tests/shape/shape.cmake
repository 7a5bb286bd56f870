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

# The command-line program chooses "Shape Velmora" by name on its sample project with Mask_Velmora
# loaded and shows the new layer: the ellipse, the effect choosing it, its points on the vertices.
add_test(NAME aehost_menu_shape_velmora
    COMMAND aehost menu $<TARGET_FILE:Shape_Velmora_AEGP> --effect $<TARGET_FILE:Mask_Velmora_win>
            --choose "Shape Velmora")
set_tests_properties(aehost_menu_shape_velmora PROPERTIES
    PASS_REGULAR_EXPRESSION "chose \"Shape Velmora\" \\(Layer menu, command [0-9]+\\): error 0, handled\n.*  undo step: \"Shape Velmora\" \\([0-9]+ group\\(s\\) inside\\)\n  scripts run: .*work area: 1.00 s \\+ 2.00 s\n.*layer 1 \"Shape Velmora\" \\(320 x 180, 10.00 s\\)\n    mask 1 \"Mask 1\" \\(id 1\\): 4 vertices, closed, 0 key\\(s\\)\n      \\(160, 45\\) .*\"Mask Path\" chooses mask 1 \"Mask 1\"\n.*\"Point 1\" \\(160, 45\\)\n.*\"Point 4\" \\(80, 90\\)\n.*layer 2 \"Background\".*left obtained: none\nviolations: none\nopen undo groups: 0"
    FAIL_REGULAR_EXPRESSION "hook error|message:|report:|undo step: \"(Mask|\")")
