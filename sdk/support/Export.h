// Marks the one symbol a plug-in exports (everything else is hidden; see cmake/exports.map).
#pragma once

#define VELMORA_EXPORT __attribute__((visibility("default")))
