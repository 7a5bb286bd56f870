# Included by host/CMakeLists.txt: general plug-ins (loading, commands, menus, hooks).
target_sources(host_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/GeneralPlugins.cpp)
