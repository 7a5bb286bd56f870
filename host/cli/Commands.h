// The sub-commands of the aehost program.
#pragma once

#include <string>
#include <vector>

// Entry points of the sub-commands, each given its argument words; the info and loop commands
// return 0 when the host's checks pass and 1 otherwise.
int RunInfo(const std::vector<std::string>& args);
int RunLoop(const std::vector<std::string>& args);
int RunNuvex(const std::vector<std::string>& args);
int RunMenu(const std::vector<std::string>& args);
int RunRender(const std::vector<std::string>& args);
int RunScript(const std::vector<std::string>& args);
int RunBake(const std::vector<std::string>& args);
