# The Windows side of cmake/Plugin.cmake (windows preset): .aex deliverables with their PiPL
# resources, and the check of every built module.
#
# The resource compiler (piplc) and the module check (pecheck) run on the build machine, so
# tools/ is built a second time here with the build machine's compiler, as a project of its own.
include(ExternalProject)

enable_language(RC)

set(velmora_native_tools_dir ${CMAKE_BINARY_DIR}/native-tools)
set(velmora_piplc ${velmora_native_tools_dir}/piplc)
set(velmora_pecheck ${velmora_native_tools_dir}/pecheck)
ExternalProject_Add(velmora_native_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
    BINARY_DIR ${velmora_native_tools_dir}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DVELMORA_WARNINGS_AS_ERRORS=${VELMORA_WARNINGS_AS_ERRORS}
        -DCMAKE_TOOLCHAIN_FILE=
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${velmora_piplc} ${velmora_pecheck})

# Deliverables land here, ready to be copied into the host's plug-in folder.
set(velmora_aex_dir ${CMAKE_BINARY_DIR}/aex)

function(_velmora_windows_plugin target deliverable)
    # EntryPointFunc is the one dllexport; nothing is exported automatically. -static (from the
    # toolchain file) keeps libstdc++, libgcc and winpthread inside the module.
    target_link_options(${target} PRIVATE "LINKER:--exclude-all-symbols")
    if(NOT deliverable)
        return()
    endif()
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${deliverable}
        SUFFIX ".aex"
        LIBRARY_OUTPUT_DIRECTORY ${velmora_aex_dir})

    set(description ${CMAKE_SOURCE_DIR}/resources/${deliverable}.pipl)
    set(resource ${CMAKE_BINARY_DIR}/pipl/${deliverable}.pipl.bin)
    set(rc ${CMAKE_BINARY_DIR}/pipl/${deliverable}.rc)
    add_custom_command(OUTPUT ${resource}
        COMMAND ${velmora_piplc} ${description} ${resource}
        DEPENDS ${description} ${velmora_piplc} velmora_native_tools
        COMMENT "Compiling the PiPL resource of ${deliverable}"
        VERBATIM)
    # 1033 is English (United States): primary language 9, sublanguage 1.
    file(CONFIGURE OUTPUT ${rc} CONTENT "LANGUAGE 9, 1\n16000 PIPL \"${resource}\"\n")
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${resource})
endfunction()

# The module check: machine, exports, imports and, for a deliverable, its PiPL resource.
function(_velmora_windows_module_check target)
    get_property(deliverable TARGET ${target} PROPERTY VELMORA_DELIVERABLE)
    set(pipl_args)
    if(deliverable)
        set(pipl_args --pipl ${CMAKE_SOURCE_DIR}/resources/${deliverable}.pipl)
    endif()
    add_test(NAME ${target}.module COMMAND ${velmora_pecheck} $<TARGET_FILE:${target}> ${pipl_args})
    set_tests_properties(${target}.module PROPERTIES LABELS exports)
endfunction()
