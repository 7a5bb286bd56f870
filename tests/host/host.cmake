add_executable(host_core_test ${CMAKE_CURRENT_LIST_DIR}/HostCoreTest.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/RecordsTest.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/UndoTest.cpp)
target_link_libraries(host_core_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                             project_warnings)
gtest_discover_tests(host_core_test PROPERTIES LABELS host)

# A general plug-in that misuses the host, and what the host catches of it.
add_executable(host_misuse_test ${CMAKE_CURRENT_LIST_DIR}/PluginMisuseTest.cpp)
target_link_libraries(host_misuse_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                                project_warnings)
gtest_discover_tests(host_misuse_test PROPERTIES LABELS host)

# aehost info describes a module by its own PiPL, and says so when the resources hold none.
add_test(NAME aehost_info_own_pipl COMMAND aehost info $<TARGET_FILE:Mask_Nuvex>)
add_test(NAME aehost_info_flavour_pipl COMMAND aehost info $<TARGET_FILE:Mask_Velmora_mac>)
add_test(NAME aehost_info_no_pipl COMMAND aehost info $<TARGET_FILE:companion_probe_effect>)
set_tests_properties(aehost_info_own_pipl PROPERTIES
    PASS_REGULAR_EXPRESSION "PiPL: [^\n]*Mask_Nuvex.pipl \\(match name \"VYN Mask_Nuvex\", name \"Mask_Nuvex\"\\)\n.*violations: none"
    FAIL_REGULAR_EXPRESSION "Mask_Velmora.pipl|VYN Mask_Velmora")
set_tests_properties(aehost_info_flavour_pipl PROPERTIES
    PASS_REGULAR_EXPRESSION "PiPL: [^\n]*Mask_Velmora.pipl \\(match name \"VYN Mask_Velmora\"")
set_tests_properties(aehost_info_no_pipl PROPERTIES
    PASS_REGULAR_EXPRESSION "PiPL: none \\(no companion_probe_effect.pipl in [^\n]*\\); without one"
    FAIL_REGULAR_EXPRESSION "global set-up")

# The host keeps the error of a failed set-up when an effect is applied (the mask effect, its
# set-up refused by the host's fault injection).
target_sources(host_core_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ApplyEffectTest.cpp)
target_compile_definitions(host_core_test PRIVATE
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>")
add_dependencies(host_core_test Mask_Velmora_win)

# aehost itself, run over tables of argument lists: wrong modules and arguments refused in one
# line, never a crash, and a failed set-up shown. It starts the program with posix_spawn and
# reads how it ended by its POSIX wait status, so it is not part of the Windows build.
if(NOT WIN32)
    add_host_plugin(setup_failing_effect SOURCES ${CMAKE_CURRENT_LIST_DIR}/SetupFailingEffect.cpp)
    add_executable(aehost_test ${CMAKE_CURRENT_LIST_DIR}/AehostTest.cpp)
    target_link_libraries(aehost_test PRIVATE GTest::gtest_main project_warnings)
    target_compile_definitions(aehost_test PRIVATE
        AEHOST_PATH="$<TARGET_FILE:aehost>"
        VELMORA_AEGP_PATH="$<TARGET_FILE:Velmora_AEGP>"
        SHAPE_VELMORA_AEGP_PATH="$<TARGET_FILE:Shape_Velmora_AEGP>"
        MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
        MASK_NUVEX_PATH="$<TARGET_FILE:Mask_Nuvex>"
        PROBE_EFFECT_PATH="$<TARGET_FILE:companion_probe_effect>"
        SETUP_FAILING_EFFECT_PATH="$<TARGET_FILE:setup_failing_effect>"
        SETUP_FAILING_PIPL_PATH="${CMAKE_CURRENT_LIST_DIR}/SetupFailingEffect.pipl"
        MASK_VELMORA_PIPL_PATH="${CMAKE_SOURCE_DIR}/resources/Mask_Velmora.pipl")
    # The program and the modules are run and loaded by path, never linked.
    add_dependencies(aehost_test aehost Velmora_AEGP Shape_Velmora_AEGP Mask_Velmora_win Mask_Nuvex
                                 companion_probe_effect setup_failing_effect)
    gtest_discover_tests(aehost_test)
endif()
