// numConvert composes script texts and parameter names in three modules; a sign, padding or a
// thousands separator would break them.
#include "NumConvert.h"

#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <string>

namespace {

struct Case {
    A_long n;
    const char* text;
};

const Case kCases[] = {
    {0, "0"},
    {1, "1"},
    {-5, "-5"},
    {1000, "1000"},
    {1000000, "1000000"},
    {INT32_MAX, "2147483647"},
    {INT32_MIN, "-2147483648"},
};

TEST(NumConvert, PlainDecimalDigits) {
    for (const Case& c : kCases) {
        EXPECT_EQ(numConvert(c.n), c.text);
    }
}

// A process locale that groups digits ("1,000,000") must not reach the text.
class Grouping : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumConvert, IgnoresTheGlobalLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new Grouping));
    for (const Case& c : kCases) {
        EXPECT_EQ(numConvert(c.n), c.text);
    }
    std::locale::global(previous);
}

} // namespace
