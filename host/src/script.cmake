# Included by host/CMakeLists.txt: the script engine (ExtendScript texts run with Duktape).
#
# Duktape is compiled in from Debian's amalgamated source (duktape-dev) rather than linked from
# libduktape, because two things we need are build-time options of the engine:
#   - an execution time check, so that a runaway script is stopped with an error;
#   - C++ exceptions in place of longjmp, so that an error thrown through our native functions
#     unwinds their C++ frames (destructors run).
# duktape.h includes "duk_config.h" from its own directory, so all three files are copied next to
# the adjusted configuration.
set(velmora_duktape_source_dir /usr/share/duktape)
set(velmora_duktape_dir ${CMAKE_CURRENT_BINARY_DIR}/duktape)
foreach(file IN ITEMS duktape.c duktape.h duk_config.h)
    if(NOT EXISTS ${velmora_duktape_source_dir}/${file})
        message(FATAL_ERROR "velmora: ${velmora_duktape_source_dir}/${file} is missing (package duktape-dev)")
    endif()
endforeach()

file(READ ${velmora_duktape_source_dir}/duk_config.h velmora_duk_config)
set(velmora_duk_overrides [=[
#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) velmora_duk_exec_timeout(udata)
#define DUK_USE_CPP_EXCEPTIONS
/* Defined in host/src/ScriptEngine.cpp: nonzero once the running script has used up its time. */
extern "C" duk_bool_t velmora_duk_exec_timeout(void* udata);
]=])
string(FIND "${velmora_duk_config}" "/* __OVERRIDE_DEFINES__ */" velmora_override_at)
if(velmora_override_at EQUAL -1)
    message(FATAL_ERROR "velmora: duk_config.h has no override section")
endif()
string(REPLACE "/* __OVERRIDE_DEFINES__ */" "${velmora_duk_overrides}" velmora_duk_config
    "${velmora_duk_config}")
# Written through configure_file so that an unchanged configuration does not rebuild the engine.
file(WRITE ${velmora_duktape_dir}/duk_config.h.in "${velmora_duk_config}")
configure_file(${velmora_duktape_dir}/duk_config.h.in ${velmora_duktape_dir}/duk_config.h COPYONLY)
configure_file(${velmora_duktape_source_dir}/duktape.h ${velmora_duktape_dir}/duktape.h COPYONLY)
configure_file(${velmora_duktape_source_dir}/duktape.c ${velmora_duktape_dir}/duktape.cpp COPYONLY)

# The engine is compiled inside script/SharedObjects.cpp, which reads its object layout. Its
# directory is a system one, so that its code (third-party) is not held to our warnings.
add_library(host_duktape OBJECT ${CMAKE_CURRENT_LIST_DIR}/script/SharedObjects.cpp)
target_include_directories(host_duktape SYSTEM PUBLIC ${velmora_duktape_dir})
target_link_libraries(host_duktape PRIVATE project_warnings)
set_target_properties(host_duktape PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_sources(host_core PRIVATE
    $<TARGET_OBJECTS:host_duktape>
    ${CMAKE_CURRENT_LIST_DIR}/script/Bridge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script/Budget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script/Eases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script/LanguageLevel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script/Prelude.cpp
    ${CMAKE_CURRENT_LIST_DIR}/suites/Selection.cpp
)
# SYSTEM: the engine's headers are third-party code for warnings and clang-tidy.
target_include_directories(host_core SYSTEM PRIVATE ${velmora_duktape_dir})
