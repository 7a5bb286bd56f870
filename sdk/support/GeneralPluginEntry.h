// The one symbol a general plug-in exports; the host calls it once, when it loads the module.
#pragma once

#include "AE_GeneralPlug.h"
#include "Export.h"

extern "C" VELMORA_EXPORT A_Err EntryPointFunc(SPBasicSuite* pica_basicP, A_long major_versionL,
                                               A_long minor_versionL, AEGP_PluginID aegp_plugin_id,
                                               AEGP_GlobalRefcon* global_refconP);
