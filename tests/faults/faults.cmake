# The fault sweep: every host call of the main scenarios failed once and from it on, both flavours
# of Mask_Velmora and the companion, loaded by path. Included by tests/CMakeLists.txt.
add_executable(fault_sweep_test ${CMAKE_CURRENT_LIST_DIR}/FaultSweepTest.cpp)
target_link_libraries(fault_sweep_test PRIVATE host_core GTest::gtest_main project_warnings)
target_compile_definitions(fault_sweep_test PRIVATE
    VELMORA_AEGP_PATH="$<TARGET_FILE:Velmora_AEGP>"
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>")
add_dependencies(fault_sweep_test Velmora_AEGP Mask_Velmora_win Mask_Velmora_mac)
gtest_discover_tests(fault_sweep_test)
