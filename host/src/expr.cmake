# Included by host/CMakeLists.txt: the expression engine (host/src/expr/), which evaluates the
# expressions of properties in its own Duktape heap, apart from the ExtendScript engine.
#
# Expressions are parsed with Esprima, a JavaScript parser written in ECMAScript 5 that runs in
# Duktape. Its single-file build comes from Debian's node-esprima and is compiled into the host
# as a string, so the program needs no file at run time.
find_file(VELMORA_ESPRIMA_JS esprima.js
    PATHS /usr/share/javascript/esprima /usr/share/nodejs/esprima/dist
    # A source file of the build machine, also when cross-compiling.
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VELMORA_ESPRIMA_JS)
    message(FATAL_ERROR
        "velmora: esprima.js was not found in /usr/share/javascript/esprima "
        "(install the Debian package node-esprima: scripts/deps.sh does)")
endif()

file(READ ${VELMORA_ESPRIMA_JS} velmora_esprima_text)
string(FIND "${velmora_esprima_text}" ")esprima\"" velmora_esprima_clash)
if(NOT velmora_esprima_clash EQUAL -1)
    message(FATAL_ERROR "velmora: ${VELMORA_ESPRIMA_JS} contains the raw string delimiter")
endif()
set(velmora_esprima_dir ${CMAKE_CURRENT_BINARY_DIR}/expr_generated)
# Written through configure_file so that an unchanged parser does not rebuild the host.
file(WRITE ${velmora_esprima_dir}/EsprimaSource.cpp.in
    "// Generated from ${VELMORA_ESPRIMA_JS} by host/src/expr.cmake.\n"
    "namespace host::expr {\n"
    "extern const char* const kEsprimaSource;\n"
    "const char* const kEsprimaSource = R\"esprima(${velmora_esprima_text})esprima\";\n"
    "} // namespace host::expr\n")
configure_file(${velmora_esprima_dir}/EsprimaSource.cpp.in
    ${velmora_esprima_dir}/EsprimaSource.cpp COPYONLY)

# Third-party text: built without our warning flags (the literal is longer than the 64 KiB that
# -Wpedantic asks for).
add_library(host_esprima OBJECT ${velmora_esprima_dir}/EsprimaSource.cpp)
target_compile_options(host_esprima PRIVATE -w)
set_target_properties(host_esprima PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_sources(host_core PRIVATE
    $<TARGET_OBJECTS:host_esprima>
    ${CMAKE_CURRENT_LIST_DIR}/expr/Engine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expr/Natives.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expr/Runtime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expr/Transform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script/ExpressionProps.cpp
)
