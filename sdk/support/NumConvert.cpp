#include "NumConvert.h"

#include <locale>
#include <sstream>

std::string numConvert(A_long n) {
    std::ostringstream text;
    // A global locale with digit grouping would otherwise turn 1000 into "1,000" inside scripts.
    text.imbue(std::locale::classic());
    text << n;
    return text.str();
}
