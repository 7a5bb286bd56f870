#include "ScriptLiteral.h"

#include <cstddef>

namespace velmora {

void AppendLiteralText(std::string& out, std::string_view text, char quote) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else if (c == quote || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\0') {
            // The text reaches the host as a C string, which a raw NUL would cut short.
            out += "\\x00";
        } else {
            out += c;
        }
    }
}

} // namespace velmora
