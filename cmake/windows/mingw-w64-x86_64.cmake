# Cross-compiling for Windows x64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64, posix thread
# model, so std::thread and std::mutex work). Everything is linked statically (-static): the
# modules and programs import only system DLLs, never the compiler's runtime DLLs. Symbols are
# stripped (-s): a plug-in ships without them, and Wine starts the test programs much faster.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(velmora_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${velmora_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velmora_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${velmora_mingw_prefix}-windres)
set(CMAKE_OBJDUMP ${velmora_mingw_prefix}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${velmora_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -s")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -s")

# Programs built here (the stand-in host, the tests) run through Wine, with a Wine prefix of their
# own in the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
