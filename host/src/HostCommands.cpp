#include "host/Host.h"

namespace host {

A_Err Host::performHostCommand(AEGP_Command) {
    return A_Err_NONE;
}

} // namespace host
