# The mask effect's shell (entry, set-up, parameter layout) through the stand-in host, for both
# flavours of the module, and the shared numConvert. Included by tests/CMakeLists.txt.
add_executable(mask_effect_shell_test
    ${CMAKE_CURRENT_LIST_DIR}/ShellTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NumConvertTest.cpp)
target_include_directories(mask_effect_shell_test PRIVATE ${CMAKE_SOURCE_DIR}/mask_effect)
target_link_libraries(mask_effect_shell_test PRIVATE host_core sdk_support GTest::gmock GTest::gtest_main
                                                     project_warnings)
target_compile_definitions(mask_effect_shell_test PRIVATE
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>"
    MASK_VELMORA_PIPL_PATH="${CMAKE_SOURCE_DIR}/resources/Mask_Velmora.pipl")
# The modules are loaded by path at run time, never linked.
add_dependencies(mask_effect_shell_test Mask_Velmora_win Mask_Velmora_mac)
gtest_discover_tests(mask_effect_shell_test)
