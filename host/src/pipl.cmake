# Included by host/CMakeLists.txt: the PiPL reader (resources/*.pipl).
target_sources(host_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Pipl.cpp)
