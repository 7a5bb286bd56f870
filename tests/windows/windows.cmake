# Windows build only (windows preset, run under Wine): what only the Windows form of the
# deliverables does. Included by tests/CMakeLists.txt.
if(NOT WIN32)
    return()
endif()

# Every deliverable's .aex as Windows itself finds its PiPL resource, and the bake's Escape key
# and clock in their Windows form (the host offering no test platform, as the real host).
get_property(velmora_deliverables GLOBAL PROPERTY VELMORA_DELIVERABLE_TARGETS)
set(velmora_deliverable_rows)
foreach(target IN LISTS velmora_deliverables)
    get_property(name TARGET ${target} PROPERTY VELMORA_DELIVERABLE)
    string(APPEND velmora_deliverable_rows
        "    {\"${name}\", R\"(\$<TARGET_FILE:${target}>)\", R\"(${CMAKE_SOURCE_DIR}/resources/${name}.pipl)\"},\n")
endforeach()
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows/Deliverables.inc
    CONTENT "${velmora_deliverable_rows}")

add_executable(windows_deliverables_test
    ${CMAKE_CURRENT_LIST_DIR}/ResourceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BakePlatformTest.cpp)
target_include_directories(windows_deliverables_test PRIVATE
    ${CMAKE_CURRENT_BINARY_DIR}/windows ${CMAKE_SOURCE_DIR}/tests/bake)
target_link_libraries(windows_deliverables_test PRIVATE host_core velmora_pipl_resource
                                                        GTest::gmock GTest::gtest_main
                                                        project_warnings)
target_compile_definitions(windows_deliverables_test PRIVATE
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>")
# The modules are loaded by path at run time, never linked.
add_dependencies(windows_deliverables_test ${velmora_deliverables} Mask_Velmora_mac)
# Run alone: the Escape key is held for the whole Wine desktop, where every test program would
# see it (and the bakes of the tests without the host's test platform ask for it).
gtest_discover_tests(windows_deliverables_test PROPERTIES RUN_SERIAL TRUE)
