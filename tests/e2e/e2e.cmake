# Velmora_AEGP and Mask_Velmora (both flavours) loaded together in the stand-in host: the update
# loop from an edit to the sliced keyframe bake. Included by tests/CMakeLists.txt.
add_executable(e2e_test ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp)
target_link_libraries(e2e_test PRIVATE host_core GTest::gmock GTest::gtest_main project_warnings)
target_compile_definitions(e2e_test PRIVATE
    VELMORA_AEGP_PATH="$<TARGET_FILE:Velmora_AEGP>"
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>")
# The modules are loaded by path at run time, never linked.
add_dependencies(e2e_test Velmora_AEGP Mask_Velmora_win Mask_Velmora_mac)
gtest_discover_tests(e2e_test)

# The command-line sample of the same loop: the edit at its frame, the request served at the first
# idle call, the keyframe bake in 11 slices (12 ms clock steps against 50 ms slices), then the
# host's checks. The pattern holds no ';', which would split it into a list of alternatives.
add_test(NAME aehost_loop_demo
    COMMAND aehost loop $<TARGET_FILE:Velmora_AEGP> --effect $<TARGET_FILE:Mask_Velmora_win>
            --demo --clock-step-ms 12)
set_tests_properties(aehost_loop_demo PROPERTIES
    PASS_REGULAR_EXPRESSION "moved to \\(280, 60\\) at 1.40 s: error 0\n.*mask at 1.40 s: \\(80, 40\\) \\(280, 60\\) \\(240, 140\\) \\(80, 140\\).*idle 1: error 0\n.*script: request, layer 1 effect 1.*forced bake, the points written at 1.40 s.*slice 1, keys 0 to 4 of 50.*idle 11: error 0\n.*slice 11, keys 50 to 50 of 50.*after 12 idle call\\(s\\) in all: 11 keyframe bake slice\\(s\\). mask path: 51 key\\(s\\), 1.00 s to 3.00 s\n.*Baker: 1 \\(Auto\\)\nleft obtained: none\nviolations: none\nopen undo groups: 0"
    FAIL_REGULAR_EXPRESSION "still busy|hook error|message:|error -?[1-9]")

# The same loop as the main job runs it: one line per step, every render written as a PNG (not in a build
# without libpng, which has no PNG output).
if(TARGET PNG::PNG)
    add_test(NAME aehost_loop_frames
        COMMAND aehost loop $<TARGET_FILE:Velmora_AEGP> --effect $<TARGET_FILE:Mask_Velmora_win>
                --brief --frames ${CMAKE_CURRENT_BINARY_DIR}/loop_frames --demo --idle --time 75 --render)
    set_tests_properties(aehost_loop_frames PROPERTIES
        PASS_REGULAR_EXPRESSION "frame written: [^\n]*/01-frame-035.png\n.*frame written: [^\n]*/02-frame-035.png\n.*idle 1: error 0\n  -> script: request.*forced bake.*slice 1, keys 0 to 4 of 50.*frame written: [^\n]*/03-frame-075.png\n.*violations: none"
        FAIL_REGULAR_EXPRESSION "not written|still busy|hook error|error -?[1-9]")
endif()
