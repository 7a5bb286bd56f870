# Mask_Nuvex through the stand-in host, alone and beside Mask_Velmora on one layer, and the texts
# of its expressions. Included by tests/CMakeLists.txt.
add_executable(mask_nuvex_test
    ${CMAKE_CURRENT_LIST_DIR}/ShellTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LookUpTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ApplyExpressionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExpressionTextTest.cpp
    # The texts are composed by shared sources, compiled here as in the module.
    ${CMAKE_SOURCE_DIR}/path_points_effect/ExpressionText.cpp
    ${CMAKE_SOURCE_DIR}/mask_effect/NumConvert.cpp)
target_include_directories(mask_nuvex_test PRIVATE
    ${CMAKE_SOURCE_DIR}/path_points_effect ${CMAKE_SOURCE_DIR}/mask_effect)
target_link_libraries(mask_nuvex_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                              project_warnings)
target_compile_definitions(mask_nuvex_test PRIVATE
    MASK_NUVEX_PATH="$<TARGET_FILE:Mask_Nuvex>"
    MASK_NUVEX_PIPL_PATH="${CMAKE_SOURCE_DIR}/resources/Mask_Nuvex.pipl"
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>")
# The modules are loaded by path at run time, never linked.
add_dependencies(mask_nuvex_test Mask_Nuvex Mask_Velmora_win Mask_Velmora_mac)
gtest_discover_tests(mask_nuvex_test)

# The command-line sample: Mask_Nuvex looks up Mask_Velmora on a five-vertex mask and sizes its
# segment sliders to 5.
add_test(NAME aehost_nuvex_sample
    COMMAND aehost nuvex $<TARGET_FILE:Mask_Velmora_win> $<TARGET_FILE:Mask_Nuvex> --segment 2 3)
set_tests_properties(aehost_nuvex_sample PROPERTIES
    PASS_REGULAR_EXPRESSION "chose \"Mask 1\": error 0, 2 look-up script\\(s\\) run\n.*point 2: \"Segment for Point 2\" 3 \\(valid 0..5, slider 0..5\\).*shown controls among 2..603: 21\nleft obtained: none\nviolations: none"
    FAIL_REGULAR_EXPRESSION "alert:")
