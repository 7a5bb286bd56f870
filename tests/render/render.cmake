# Render, change detection and outline drawing of the mask effect. Included by
# tests/CMakeLists.txt.
set(render_effect_dir ${CMAKE_SOURCE_DIR}/mask_effect)

# The pure functions, compiled straight from the effect's sources (they do not depend on the
# flavour; the Windows one is taken).
add_executable(render_units_test
    ${CMAKE_CURRENT_LIST_DIR}/GeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawLineTest.cpp
    ${render_effect_dir}/Geometry.cpp
    ${render_effect_dir}/Outline.cpp
    ${render_effect_dir}/Camera.cpp
    ${render_effect_dir}/Sequence.cpp)
target_include_directories(render_units_test PRIVATE ${render_effect_dir})
target_compile_definitions(render_units_test PRIVATE VELMORA_FLAVOUR_MAC=0)
target_link_libraries(render_units_test PRIVATE sdk_support GTest::gtest_main project_warnings)
gtest_discover_tests(render_units_test)

# Render through the stand-in host, both flavours of the module (loaded by path, never linked).
# The drawing code is compiled in as well, to draw the expected outlines.
add_executable(render_host_test
    ${CMAKE_CURRENT_LIST_DIR}/SequenceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutlineTest.cpp
    ${render_effect_dir}/Geometry.cpp
    ${render_effect_dir}/Outline.cpp)
target_include_directories(render_host_test PRIVATE ${render_effect_dir})
target_link_libraries(render_host_test PRIVATE host_core GTest::gmock GTest::gtest_main
                                               project_warnings)
target_compile_definitions(render_host_test PRIVATE
    MASK_VELMORA_WIN_PATH="$<TARGET_FILE:Mask_Velmora_win>"
    MASK_VELMORA_MAC_PATH="$<TARGET_FILE:Mask_Velmora_mac>")
add_dependencies(render_host_test Mask_Velmora_win Mask_Velmora_mac)
gtest_discover_tests(render_host_test)

# The command-line render writes its picture and finds nothing left obtained (not in a build
# without libpng, which has no PNG output).
if(TARGET PNG::PNG)
    add_test(NAME aehost.render_writes_a_png
        COMMAND aehost render $<TARGET_FILE:Mask_Velmora_win> --move 2 250 40 --deep
                --out ${CMAKE_CURRENT_BINARY_DIR}/aehost_render.png)
endif()
