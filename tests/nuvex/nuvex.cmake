# Mask_Nuvex through the stand-in host, alone and beside Mask_Velmora on one layer, and the texts
# of its expressions. Included by tests/CMakeLists.txt.
add_executable(mask_nuvex_test
    ${CMAKE_CURRENT_LIST_DIR}/ShellTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LookUpTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ApplyExpressionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExpressionTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp
    # The texts are composed by shared sources, compiled here as in the module.
    ${CMAKE_SOURCE_DIR}/path_points_effect/ExpressionText.cpp)
target_include_directories(mask_nuvex_test PRIVATE ${CMAKE_SOURCE_DIR}/path_points_effect)
target_link_libraries(mask_nuvex_test PRIVATE host_core sdk_support GTest::gmock GTest::gtest_main
                                              project_warnings)
target_compile_definitions(mask_nuvex_test PRIVATE
    MASK_NUVEX_PATH="$<TARGET_FILE:Mask_Nuvex>"
    MASK_NUVEX_PIPL_PATH="${CMAKE_SOURCE_DIR}/resources/Mask_Nuvex.pipl"
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>")
# The modules are loaded by path at run time, never linked.
add_dependencies(mask_nuvex_test Mask_Nuvex Mask_Velmora_win Mask_Velmora_mac)
gtest_discover_tests(mask_nuvex_test)

# The command-line sample: Mask_Nuvex looks up Mask_Velmora on a five-vertex mask, sizes its
# segment sliders to 5, and its points follow the path after expressions at both frames (point 2
# on segment 3 sits where point 3, halfway along the whole path, does).
add_test(NAME aehost_nuvex_sample
    COMMAND aehost nuvex $<TARGET_FILE:Mask_Velmora_win> $<TARGET_FILE:Mask_Nuvex> --segment 2 3)
set_tests_properties(aehost_nuvex_sample PROPERTIES
    PASS_REGULAR_EXPRESSION "chose \"Mask 1\": error 0, 2 look-up script\\(s\\) run\n.*point 2: \"Segment for Point 2\" 3 \\(valid 0..5, slider 0..5\\).*shown controls among 2..603: 21\nafter expressions at frame 0 .*Point 2 \\(segment 3 at 50 %\\): \\(165.88, 197.95\\), Angle 2: 13.05\n  Point 3 \\(whole path at 50 %\\): \\(165.88, 197.95\\), Angle 3: 13.05\n.*after expressions at frame 50 .*expression errors: none\nleft obtained: none\nviolations: none\nopen undo groups: 0"
    FAIL_REGULAR_EXPRESSION "alert:")

# The same with its picture, where the host writes PNG files.
if(TARGET PNG::PNG)
    add_test(NAME aehost_nuvex_picture
        COMMAND aehost nuvex $<TARGET_FILE:Mask_Velmora_win> $<TARGET_FILE:Mask_Nuvex>
                --out ${CMAKE_CURRENT_BINARY_DIR}/nuvex.png)
    set_tests_properties(aehost_nuvex_picture PROPERTIES
        PASS_REGULAR_EXPRESSION "expression errors: none\npicture written: [^\n]*/nuvex.png "
        FAIL_REGULAR_EXPRESSION "alert:|not written")
endif()
