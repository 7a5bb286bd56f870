# Third-party code for the Windows cross build (included by the top CMakeLists.txt). Debian has
# no MinGW builds of these libraries, so:
#   - GoogleTest is built from the sources of Debian's googletest package;
#   - Duktape is compiled from its source anyway (host/src/script.cmake);
#   - tree-sitter's runtime is compiled from the C sources that the npm package tree-sitter
#     vendors (fetched and checked by scripts/deps.sh), the nearest published to Debian's 0.20.7;
#   - libpng is left out: the stand-in host is built without PNG output (Image::writePng reports
#     failure) and the test that writes a PNG is not registered;
#   - the benchmarks (Google Benchmark) are not built.
set(velmora_googletest_dir /usr/src/googletest)
if(NOT EXISTS ${velmora_googletest_dir}/CMakeLists.txt)
    message(FATAL_ERROR "velmora: ${velmora_googletest_dir} is missing (package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# Its targets come with the GTest:: names that find_package(GTest) gives on Linux.
add_subdirectory(${velmora_googletest_dir} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(VELMORA_TREE_SITTER_RUNTIME_DIR "${CMAKE_SOURCE_DIR}/build/_deps/tree-sitter-0.20.6/vendor/tree-sitter/lib"
    CACHE PATH "tree-sitter's runtime sources (lib/ of its repository)")
if(NOT EXISTS "${VELMORA_TREE_SITTER_RUNTIME_DIR}/src/lib.c")
    message(FATAL_ERROR "velmora: ${VELMORA_TREE_SITTER_RUNTIME_DIR}/src/lib.c is missing: "
        "run scripts/deps.sh, which fetches tree-sitter from npm")
endif()
# Third-party code: built without our warning flags.
add_library(velmora_tree_sitter STATIC ${VELMORA_TREE_SITTER_RUNTIME_DIR}/src/lib.c)
target_include_directories(velmora_tree_sitter PRIVATE ${VELMORA_TREE_SITTER_RUNTIME_DIR}/src
    SYSTEM PUBLIC ${VELMORA_TREE_SITTER_RUNTIME_DIR}/include)
target_compile_options(velmora_tree_sitter PRIVATE -w)

list(APPEND velmora_skipped_dirs bench)

# Test executables are listed by running them, here through Wine, whose start takes longer than
# gtest_discover_tests allows by default (and the first start creates the Wine prefix).
function(gtest_discover_tests target)
    _gtest_discover_tests(${target} ${ARGN} DISCOVERY_TIMEOUT 180)
endfunction()
