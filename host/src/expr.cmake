# Included by host/CMakeLists.txt: the expression engine (host/src/expr/), which evaluates the
# expressions of properties in its own Duktape heap, apart from the ExtendScript engine.
#
# Expressions are parsed natively by tree-sitter (its runtime: velmora_tree_sitter, see the top
# CMakeLists.txt) with its JavaScript grammar, whose generated C sources are compiled in here.
# Third-party code: built as C without our warning flags.
set(velmora_js_grammar_dir ${VELMORA_TREE_SITTER_JAVASCRIPT_DIR}/src)
add_library(host_js_grammar OBJECT ${velmora_js_grammar_dir}/parser.c
    ${velmora_js_grammar_dir}/scanner.c)
target_include_directories(host_js_grammar PRIVATE ${velmora_js_grammar_dir})
target_compile_options(host_js_grammar PRIVATE -w)
set_target_properties(host_js_grammar PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_sources(host_core PRIVATE
    $<TARGET_OBJECTS:host_js_grammar>
    ${CMAKE_CURRENT_LIST_DIR}/expr/Engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expr/Natives.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expr/Rewrite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expr/Runtime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expr/Transform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script/ExpressionProps.cpp
)
target_link_libraries(host_core PUBLIC velmora_tree_sitter)
