add_executable(host_core_test ${CMAKE_CURRENT_LIST_DIR}/HostCoreTest.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/UndoTest.cpp)
target_link_libraries(host_core_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                             project_warnings)
gtest_discover_tests(host_core_test PROPERTIES LABELS host)

# A general plug-in that misuses the host, and what the host catches of it.
add_executable(host_misuse_test ${CMAKE_CURRENT_LIST_DIR}/PluginMisuseTest.cpp)
target_link_libraries(host_misuse_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                                project_warnings)
gtest_discover_tests(host_misuse_test PROPERTIES LABELS host)
