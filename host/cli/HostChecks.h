// The closing lines every sample command prints: what the host's checks found.
#pragma once

namespace host {
class Host;
}

// Prints "left obtained: …", "violations: …" and "open undo groups: N", each with the lines
// behind a count. True when nothing is left obtained, nothing misused and no undo group open.
bool PrintHostChecks(host::Host& host);
