// The closing lines every sample command prints: what the host's checks found.
#pragma once

namespace host {
class Host;
struct Records;
} // namespace host

// Prints "effect set-up errors: …": the error of each failed set-up of an effect applied to a
// layer (sequence set-up, parameter-interface update). True when there was none.
bool PrintSetupErrors(const host::Records& records);

// Prints "left obtained: …", "violations: …", "open undo groups: N" and the effect set-up errors,
// each with the lines behind a count. True when nothing is left obtained, nothing misused, no
// undo group open and no set-up failed.
bool PrintHostChecks(host::Host& host);
