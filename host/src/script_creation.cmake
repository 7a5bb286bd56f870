# Included by host/CMakeLists.txt: what scripts add to the project (solids, masks, effects) and the
# list of installed effects, beside the script engine of script.cmake.
target_sources(host_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/script/Creation.cpp)
