# Included by host/CMakeLists.txt (and by tools/CMakeLists.txt when the tools are built on their
# own): the PiPL reader (resources/*.pipl), a library of its own so that the resource compiler
# reads descriptions exactly as the host does.
add_library(host_pipl STATIC ${CMAKE_CURRENT_LIST_DIR}/Pipl.cpp)
target_include_directories(host_pipl PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../include)
target_link_libraries(host_pipl PRIVATE project_warnings)
if(TARGET host_core)
    target_link_libraries(host_core PUBLIC host_pipl)
endif()
