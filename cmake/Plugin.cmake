# Helpers for the host plug-ins.
#
# add_host_plugin(<target> SOURCES <files...> [DEFINITIONS <defs...>] [OUTPUT_NAME <name>]
#                 [DELIVERABLE <name>])
#   Builds a loadable MODULE library whose only exported symbol is EntryPointFunc.
#   DELIVERABLE names the plug-in the module is shipped as; its PiPL description is
#   resources/<name>.pipl. Without it, a module whose target name has a description there is
#   that deliverable; any other module (a test's stand-in) is none.
#   Linux: a .so, exports limited by cmake/exports.map; every undefined symbol must be resolved
#   at link time (-z defs), so a missing definition fails the build, not the host at load time.
#   Windows (windows preset): a DLL linked statically against the C++ runtime; a deliverable is
#   named <name>.aex, written to <build>/aex/, and carries its PiPL resource (type "PIPL", id
#   16000, language 1033) compiled from its description by tools/pipl (see
#   cmake/windows/Plugins.cmake).
#   The built file's path is written to <build>/plugins/<target>.path for scripts, and the
#   deliverables' targets are listed in the global property VELMORA_DELIVERABLE_TARGETS.
#   An export check test (add_export_check) is registered for the target.
#
# add_export_check(<target>)
#   Adds a CTest test that fails unless EntryPointFunc is the only symbol the built
#   module exports (Windows: also that it imports only system DLLs and, for a deliverable, that
#   its PiPL resource decodes to its description). Registering the same target twice is harmless.

set(_host_plugin_dir "${CMAKE_CURRENT_LIST_DIR}")

if(WIN32)
    include(${_host_plugin_dir}/windows/Plugins.cmake)
endif()

function(add_host_plugin target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_NAME;DELIVERABLE" "SOURCES;DEFINITIONS")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "add_host_plugin(${target}): unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT arg_SOURCES)
        message(FATAL_ERROR "add_host_plugin(${target}): SOURCES is required")
    endif()
    set(deliverable "${arg_DELIVERABLE}")
    if(NOT deliverable AND EXISTS "${CMAKE_SOURCE_DIR}/resources/${target}.pipl")
        set(deliverable ${target})
    endif()
    if(deliverable AND NOT EXISTS "${CMAKE_SOURCE_DIR}/resources/${deliverable}.pipl")
        message(FATAL_ERROR "add_host_plugin(${target}): resources/${deliverable}.pipl is missing")
    endif()

    add_library(${target} MODULE ${arg_SOURCES})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON)
    if(arg_OUTPUT_NAME)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME "${arg_OUTPUT_NAME}")
    endif()
    if(arg_DEFINITIONS)
        target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
    endif()
    target_link_libraries(${target} PRIVATE sdk_support project_warnings)
    set_property(TARGET ${target} PROPERTY VELMORA_DELIVERABLE "${deliverable}")
    if(deliverable)
        set_property(GLOBAL APPEND PROPERTY VELMORA_DELIVERABLE_TARGETS ${target})
    endif()

    if(WIN32)
        _velmora_windows_plugin(${target} "${deliverable}")
    else()
        # Under the asan preset the sanitizer flags reach this link through
        # CMAKE_CXX_FLAGS / CMAKE_MODULE_LINKER_FLAGS; gcc then records libasan.so and
        # libubsan.so as dependencies of the module, which is what keeps -z defs happy.
        set_target_properties(${target} PROPERTIES LINK_DEPENDS "${_host_plugin_dir}/exports.map")
        target_link_options(${target} PRIVATE
            "LINKER:-z,defs"
            "LINKER:--version-script=${_host_plugin_dir}/exports.map")
    endif()

    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/plugins/${target}.path"
        CONTENT "$<TARGET_FILE:${target}>\n")

    add_export_check(${target})
endfunction()

function(add_export_check target)
    get_property(done GLOBAL PROPERTY "_export_check_${target}")
    if(done)
        return()
    endif()
    set_property(GLOBAL PROPERTY "_export_check_${target}" TRUE)

    if(WIN32)
        _velmora_windows_module_check(${target})
        return()
    endif()
    if(CMAKE_NM)
        set(nm "${CMAKE_NM}")
    else()
        set(nm nm)
    endif()
    add_test(NAME ${target}.exports
        COMMAND bash "${_host_plugin_dir}/check_exports.sh" "$<TARGET_FILE:${target}>" "${nm}")
    set_tests_properties(${target}.exports PROPERTIES LABELS exports)
endfunction()
