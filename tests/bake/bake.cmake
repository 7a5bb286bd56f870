# The mask effect's parameter-change actions (dispatch, mask choice, bake and its slices, smart
# interpolation, key deletion, free transform) through the stand-in host, both flavours of the
# module, loaded by path. Included by tests/CMakeLists.txt.
add_executable(bake_host_test
    ${CMAKE_CURRENT_LIST_DIR}/DispatchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MaskChoiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BakeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SmartTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeleteKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FreeTransformTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FailureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptActionTest.cpp)
target_link_libraries(bake_host_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                             project_warnings)
target_compile_definitions(bake_host_test PRIVATE
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>")
add_dependencies(bake_host_test Mask_Velmora_win Mask_Velmora_mac)
gtest_discover_tests(bake_host_test)

# The stored scripts' texts, compiled straight from the effect's source, and the host's
# keyframe batches that the bake relies on.
add_executable(bake_units_test
    ${CMAKE_CURRENT_LIST_DIR}/StoredScriptsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostKeyframesTest.cpp
    ${CMAKE_SOURCE_DIR}/mask_effect/StoredScripts.cpp)
target_include_directories(bake_units_test PRIVATE ${CMAKE_SOURCE_DIR}/mask_effect)
target_link_libraries(bake_units_test PRIVATE host_core sdk_support GTest::gtest_main project_warnings)
gtest_discover_tests(bake_units_test)

# The command-line sample: a point edited at a frame, then the sliced keyframe bake.
add_test(NAME aehost_bake COMMAND aehost bake $<TARGET_FILE:Mask_Velmora_win>)
set_tests_properties(aehost_bake PROPERTIES
    PASS_REGULAR_EXPRESSION "mask after : \\(200, 100\\) \\(480, 120\\).*slice 11: 51 keys.*mask path keys: 51, from 1.00 s to 3.00 s"
    FAIL_REGULAR_EXPRESSION "left obtained: [0-9]|violations: [0-9]|open undo groups: [1-9]|error -?[1-9]")

# The command-line sample of the script actions: the nulls made, then the mask following a
# moved Point null.
add_test(NAME aehost_actions COMMAND aehost actions $<TARGET_FILE:Mask_Velmora_win>)
set_tests_properties(aehost_actions PROPERTIES
    PASS_REGULAR_EXPRESSION "\"Point 2_Solid 1_Mask 1\" null, parent \"Solid 1\", label 2, shy.*mask after : \\(200, 100\\) \\(480, 120\\)"
    FAIL_REGULAR_EXPRESSION "left obtained: [0-9]|violations: [0-9]|open undo groups: [1-9]|error -?[1-9]")

# A finished keyframe bake is baked again: after the loop has baked the edit across the work area,
# the menu command "Update Mask Velmora" starts the whole range again from key 0, and the idle
# calls carry it to its end with "Baker" back at "Auto".
add_test(NAME aehost_loop_menu_rebakes
    COMMAND aehost loop $<TARGET_FILE:Velmora_AEGP> --effect $<TARGET_FILE:Mask_Velmora_win>
            --demo --idle --menu)
set_tests_properties(aehost_loop_menu_rebakes PROPERTIES
    PASS_REGULAR_EXPRESSION "slice 11, keys 50 to 50 of 50.*action: menu \"Update Mask Velmora\"[^\n]*: error 0, handled\n.*\"Baker\" change reported: keyframe bake slice 12, keys 0 to 4 of 50.*slice 22, keys 50 to 50 of 50\n.*idle [0-9]+: nothing happened. nothing is pending\n.*Baker: 1 \\(Auto\\)\nleft obtained: none\nviolations: none\nopen undo groups: 0"
    FAIL_REGULAR_EXPRESSION "the bake wrote nothing|still busy|hook error|error -?[1-9]")
