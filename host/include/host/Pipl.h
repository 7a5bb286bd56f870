// A plug-in's PiPL, read from its text description in resources/ (one "Key = value" a line, in
// resource order; quoted texts, numbers, bare words; "#" starts a comment line). The host reads
// an effect's match name, version and flags from here, not from the module.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace host {

// What a plug-in is, by its PiPL's Kind: AEEffect an effect, AEgx a general plug-in. The host reads
// it before the first call into the module: each kind's entry point takes other arguments.
enum class PluginKind { Effect, General };

struct Pipl {
    // In resource order; a quoted text is kept without its quotes and escapes.
    std::vector<std::pair<std::string, std::string>> properties;

    // The value of the property, or null when the PiPL has none.
    [[nodiscard]] const std::string* find(const std::string& name) const;
    // The value of the property; std::runtime_error when it is missing.
    [[nodiscard]] const std::string& text(const std::string& name) const;
    // The value as an integer (decimal, or hexadecimal after 0x); std::runtime_error when it is
    // missing or not an integer that fits.
    [[nodiscard]] std::int64_t number(const std::string& name) const;
    // The Kind property; std::runtime_error when it is missing or names a kind the host does not
    // load.
    [[nodiscard]] PluginKind kind() const;
};

// "an effect", "a general plug-in".
const char* describeKind(PluginKind kind);

// std::runtime_error, naming origin and the line, on a malformed line or a repeated property.
Pipl parsePipl(std::istream& in, const std::string& origin);
// std::runtime_error when the file cannot be read or is malformed.
Pipl readPipl(const std::string& path);

} // namespace host
