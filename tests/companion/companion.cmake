# Velmora_AEGP through the stand-in host, with a stand-in mask effect. Included by
# tests/CMakeLists.txt.
add_host_plugin(companion_probe_effect SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProbeEffect.cpp)

add_executable(companion_test
    ${CMAKE_CURRENT_LIST_DIR}/RegistrationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IdlePassTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HooksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConcurrencyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptPassTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeneralPluginsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MaskEffectTest.cpp)
target_include_directories(companion_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(companion_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                             project_warnings)
target_compile_definitions(companion_test PRIVATE
    VELMORA_AEGP_PATH="$<TARGET_FILE:Velmora_AEGP>"
    PROBE_EFFECT_PATH="$<TARGET_FILE:companion_probe_effect>"
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>")
# The modules are loaded by path at run time, never linked.
add_dependencies(companion_test Velmora_AEGP companion_probe_effect Mask_Velmora_win)
gtest_discover_tests(companion_test PROPERTIES LABELS companion)
