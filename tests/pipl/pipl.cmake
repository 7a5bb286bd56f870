# The PiPL resource compiler (tools/pipl): every deliverable's description in resources/ encodes
# and decodes back to itself, one small description byte for byte, and what it refuses. Included
# by tests/CMakeLists.txt.
add_executable(pipl_resource_test ${CMAKE_CURRENT_LIST_DIR}/PiplResourceTest.cpp)
target_link_libraries(pipl_resource_test PRIVATE velmora_pipl_resource GTest::gtest_main
                                                 project_warnings)
target_compile_definitions(pipl_resource_test PRIVATE
    VELMORA_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
gtest_discover_tests(pipl_resource_test)
