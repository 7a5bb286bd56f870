# The fault sweep: every host call of the main scenarios failed once and from it on, both flavours
# of Mask_Velmora and the companion; a sample of Mask_Nuvex's and "Shape Velmora"'s calls. The
# modules are loaded by path. Included by tests/CMakeLists.txt.
add_executable(fault_sweep_test
    ${CMAKE_CURRENT_LIST_DIR}/FaultSweepTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathAndShapeSweepTest.cpp)
target_link_libraries(fault_sweep_test PRIVATE host_core GTest::gtest_main project_warnings)
target_compile_definitions(fault_sweep_test PRIVATE
    VELMORA_AEGP_PATH="$<TARGET_FILE:Velmora_AEGP>"
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>"
    MASK_NUVEX_PATH="$<TARGET_FILE:Mask_Nuvex>"
    SHAPE_VELMORA_AEGP_PATH="$<TARGET_FILE:Shape_Velmora_AEGP>")
add_dependencies(fault_sweep_test Velmora_AEGP Mask_Velmora_win Mask_Velmora_mac Mask_Nuvex
                 Shape_Velmora_AEGP)
gtest_discover_tests(fault_sweep_test)
