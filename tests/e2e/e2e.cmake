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
