// Text inside a quoted string literal of the host's script and expression languages.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Appends text to out as the content of a literal closed by `quote` (' or "): the quote, a
// backslash, LF, CR and NUL are escaped, and so are U+2028 and U+2029, which end a line too.
// Whatever text holds, the literal ends only where the caller ends it.
void AppendLiteralText(std::string& out, std::string_view text, char quote);

} // namespace velmora
