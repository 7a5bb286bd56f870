/*
 * Prints the host's closing checks, each as a title with its count, or "none", over one indented
 * line per finding, and folds them into one pass-or-fail result.
 */
#include "HostChecks.h"

#include "host/Host.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

void PrintCounted(const char* title, const std::vector<std::string>& lines) {
    std::cout << title << ": " << (lines.empty() ? "none" : std::to_string(lines.size())) << '\n';
    for (const auto& line : lines) {
        std::cout << "  " << line << '\n';
    }
}

} // namespace

bool PrintSetupErrors(const host::Records& records) {
    std::vector<std::string> lines;
    // Each recorded error code becomes its own line, so a repeated code is listed as many times as
    // it was recorded.
    for (const long err : records.setup_errors) {
        lines.push_back("error " + std::to_string(err));
    }
    PrintCounted("effect set-up errors", lines);
    return lines.empty();
}

bool PrintHostChecks(host::Host& host) {
    const auto left = host.leftObtained();
    const auto violations = host.violations();
    PrintCounted("left obtained", left);
    PrintCounted("violations", violations);
    const int open = host.records().open_undo_groups;
    std::cout << "open undo groups: " << open << '\n';
    const bool setUp = PrintSetupErrors(host.records());
    // Any nonzero count of open undo groups fails the checks, and so does any line printed in the
    // lists above.
    return left.empty() && violations.empty() && open == 0 && setUp;
}
