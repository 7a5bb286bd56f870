// General plug-ins: loading them, the command registry, menus, and the hooks they register.
#pragma once

#include "AE_GeneralPlug.h"

namespace host {

class Host;

class GeneralPlugins {
public:
    explicit GeneralPlugins(Host& host) : host_(host) {}

private:
    [[maybe_unused]] Host& host_;
};

} // namespace host
