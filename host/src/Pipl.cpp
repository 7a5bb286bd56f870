/*
 * Reads a text file of "Key = value" lines into an ordered list of named properties and answers
 * lookups on it. readPipl opens the file and hands the stream to parsePipl, which trims each line,
 * skips blank and '#' lines, checks the key, unquotes quoted values and refuses repeated keys,
 * throwing with "origin:line: " on the first problem. find, text and number then look a property
 * up by exact name; text and number throw when it is absent, and number also when its text is not
 * a whole decimal or 0x-prefixed hexadecimal integer. kind maps the Kind property to one of two
 * plug-in kinds.
 */
#include "host/Pipl.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace host {

namespace {

constexpr const char* kBlanks = " \t\r";

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(kBlanks);
    // Reached only when some non-blank exists, so last >= first; "  ab \r" gives first 2, last 3,
    // and substr(2, 2) is "ab".
    return s.substr(first, last - first + 1);
}

// Keys are ASCII letters, digits and underscores only; an empty key is refused.
bool isKey(const std::string& key) {
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Copies the text between the quotes of a value that starts with '"'; false when the quotes do
// not close, an escape is unknown, or anything follows the closing quote.
bool unquote(const std::string& value, std::string& text) {
    text.clear();
    // Starts past the opening quote, which the caller has already checked is value[0].
    std::size_t i = 1;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            break;
        }
        if (c == '\\') {
            if (i + 1 >= value.size() || (value[i + 1] != '"' && value[i + 1] != '\\')) {
                return false;
            }
            text += value[++i];
            continue;
        }
        text += c;
    }
    // True only when the loop stopped on a quote that is the last character: for "ab"x the loop
    // stops at index 3 of 5 and fails; with no closing quote i equals the size and the first test
    // fails.
    return i == value.size() - 1 && value[i] == '"';
}

} // namespace

const std::string* Pipl::find(const std::string& name) const {
    for (const auto& [key, value] : properties) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

const std::string& Pipl::text(const std::string& name) const {
    if (const std::string* value = find(name)) {
        return *value;
    }
    throw std::runtime_error("PiPL has no property " + name);
}

std::int64_t Pipl::number(const std::string& name) const {
    const std::string& value = text(name);
    const char* first = value.data();
    const char* last = value.data() + value.size();
    int base = 10;
    // Needs more than two characters, so a bare "0x" stays base 10 and is refused below.
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        first += 2;
        base = 16;
    }
    std::int64_t result = 0;
    const auto [end, ec] = std::from_chars(first, last, result, base);
    // first == last catches an empty text, which a quoted "" value can still produce.
    if (ec != std::errc() || end != last || first == last) {
        throw std::runtime_error("PiPL property " + name + " is not an integer: " + value);
    }
    return result;
}

PluginKind Pipl::kind() const {
    const std::string& kind = text("Kind");
    if (kind == "AEEffect") {
        return PluginKind::Effect;
    }
    if (kind == "AEgx") {
        return PluginKind::General;
    }
    throw std::runtime_error("PiPL Kind " + kind +
                             " is neither AEEffect (an effect) nor AEgx (a general plug-in)");
}

const char* describeKind(PluginKind kind) {
    return kind == PluginKind::Effect ? "an effect" : "a general plug-in";
}

Pipl parsePipl(std::istream& in, const std::string& origin) {
    Pipl pipl;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // A '#' marks a comment only as the first non-blank character of a line.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // fail always throws, so nothing after a call to it runs for that line.
        const auto fail = [&](const std::string& why) {
            std::string where = origin;
            where += ':';
            where += std::to_string(lineNo);
            where += ": ";
            throw std::runtime_error(where + why);
        };
        // Splits at the first '=', so the value itself may contain '='.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            fail("expected Key = value");
        }
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (!isKey(key)) {
            fail("bad property name '" + key + "'");
        }
        if (value.empty()) {
            fail("property " + key + " has no value");
        }
        // Quoting keeps blanks inside the value that trimming would otherwise remove at its ends.
        if (value[0] == '"') {
            std::string text;
            if (!unquote(value, text)) {
                fail("bad quoted text for " + key);
            }
            value = std::move(text);
        }
        // Repeats are refused after unquoting, so find's first match is always the only one.
        if (pipl.find(key) != nullptr) {
            fail("property " + key + " given twice");
        }
        pipl.properties.emplace_back(std::move(key), std::move(value));
    }
    return pipl;
}

Pipl readPipl(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read PiPL " + path);
    }
    return parsePipl(in, path);
}

} // namespace host
