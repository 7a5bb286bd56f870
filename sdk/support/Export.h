// Marks the one symbol a plug-in exports (everything else is hidden; see cmake/exports.map, and
// on Windows the linker exports nothing but what is marked).
#pragma once

#if defined(_WIN32)
#define VELMORA_EXPORT __declspec(dllexport)
#else
#define VELMORA_EXPORT __attribute__((visibility("default")))
#endif
