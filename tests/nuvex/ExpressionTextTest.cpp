// The texts of the path-following expressions, byte for byte for small paths, and the instance
// name's escaping, checked by reading every composed literal back.
#include "ExpressionText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The output string starts non-empty, so the exact comparisons below would fail if compose
// appended instead of replacing.
std::string Compose(A_long segments, const std::string& name, PF_ParamType type, A_long seg,
                    A_long q) {
    ExpressionComposer composer(segments, name);
    std::string out = "left over";
    composer.compose(out, type, seg, q);
    return out;
}

// Three layers: the outer try evaluates the cubic from vertex seg to seg+1, the inner catch closes
// the path back to vertex 1, and the outer catch falls back to a straight line between the two
// points without tangents.
TEST(ExpressionText, SegmentPositionForm) {
    // The cubic is in Horner form with c = 3(p1 - p0), b = 3(p2 - p1) - c, a = p3 - p0 - c - b; at
    // t = 1 it gives a + b + c + p0 = p3.
    EXPECT_EQ(Compose(4, "MV", PF_Param_POINT, 1, 4),
              "try{try{"
              "p0 = effect(\"MV\")(\"Point 1\");p1 = effect(\"MV\")(\"Out Tangent 1\");"
              "p2 = effect(\"MV\")(\"In Tangent 2\");p3 = effect(\"MV\")(\"Point 2\");"
              "c = 3*(p1 - p0);b = 3*(p2 - p1) - c;a = p3 - p0 - c - b;"
              "t = thisProperty.propertyGroup(1).param(4)/100;"
              "((a*t +b )*t + c)*t + p0 "
              "} catch(e) {"
              "p0 = effect(\"MV\")(\"Point 1\");p1 = effect(\"MV\")(\"Out Tangent 1\");"
              "p2 = effect(\"MV\")(\"In Tangent 1\");p3 = effect(\"MV\")(\"Point 1\");"
              "c = 3*(p1 - p0);b = 3*(p2 - p1) - c;a = p3 - p0 - c - b;"
              "t = thisProperty.propertyGroup(1).param(4)/100;"
              "((a*t +b )*t + c)*t + p0 "
              "}}catch(e){"
              "p0 = effect(\"MV\")(\"Point 1\");p3 = effect(\"MV\")(\"Point 2\");"
              "t = thisProperty.propertyGroup(1).param(4)/100;"
              "p0 * (1 - t) + p3 * t"
              "}");
}

TEST(ExpressionText, SegmentAngleForm) {
    // Two samples 0.02 apart around t, shifted back inside 0..1 at the ends: a percent of 0 gives
    // 0 and .02, and 100 gives .98 and 1.
    const std::string twin = "t1 = thisProperty.propertyGroup(1).param(7)/100 - .01;"
                             "t2 = thisProperty.propertyGroup(1).param(7)/100 + .01;"
                             "if (t1 < 0) {t1 = thisProperty.propertyGroup(1).param(7)/100;"
                             "t2 = thisProperty.propertyGroup(1).param(7)/100 + .02;}"
                             "if (t2 > 1) {t1 = thisProperty.propertyGroup(1).param(7)/100 - .02;"
                             "t2 = thisProperty.propertyGroup(1).param(7)/100;}";
    // The angle is that of the earlier sample minus the later one, taken with atan2 of its y and x
    // and turned into degrees.
    const std::string cubic = "alpha = ((a*t1 +b )*t1 + c)*t1 + p0;"
                              "beta = ((a*t2 +b )*t2 + c)*t2 + p0;teta = alpha - beta;"
                              "radiansToDegrees(Math.atan2(teta[1],teta[0]));";
    const std::string coef = "c = 3*(p1 - p0);b = 3*(p2 - p1) - c;a = p3 - p0 - c - b;";
    // Segment 2 runs from Point 2 to Point 3, and the inner catch keeps Point 2 but swaps in
    // vertex 1's in tangent and point.
    EXPECT_EQ(Compose(4, "MV", PF_Param_ANGLE, 2, 7),
              "try{try{"
              "p0 = effect(\"MV\")(\"Point 2\");p1 = effect(\"MV\")(\"Out Tangent 2\");"
              "p2 = effect(\"MV\")(\"In Tangent 3\");p3 = effect(\"MV\")(\"Point 3\");" +
                  coef + twin + cubic +
                  "} catch(e) {"
                  "p0 = effect(\"MV\")(\"Point 2\");p1 = effect(\"MV\")(\"Out Tangent 2\");"
                  "p2 = effect(\"MV\")(\"In Tangent 1\");p3 = effect(\"MV\")(\"Point 1\");" +
                  coef + twin + cubic +
                  "}}catch(e){"
                  "p0 = effect(\"MV\")(\"Point 2\");p3 = effect(\"MV\")(\"Point 3\");" +
                  twin +
                  "alpha = p0 * (1 - t1) + p3 * t1;beta = p0 * (1 - t2) + p3 * t2;"
                  "teta = alpha - beta;radiansToDegrees(Math.atan2(teta[1],teta[0]));"
                  "}");
}

// The whole path is cut into S equal ranges of t, each an else-if that sets the local x = t*S - i
// and the four control points. For t = .75 and S = 2, the second branch gives x = .5 on the
// segment from vertex 2 back to vertex 1.
TEST(ExpressionText, WholePathPositionForm) {
    EXPECT_EQ(Compose(2, "MV", PF_Param_POINT, 0, 8),
              "try{var p0,p1,p2,p3,x;t = thisProperty.propertyGroup(1).param(8)/100;"
              "if (t == 1) {t = .9999;}if (t == -1) {}"
              "else if (t >= 0/2 && t < 1/2) {x = t*2-0;"
              "p0 = effect(\"MV\")(\"Point 1\");p1 = effect(\"MV\")(\"Out Tangent 1\");"
              "p2 = effect(\"MV\")(\"In Tangent 2\");p3 = effect(\"MV\")(\"Point 2\");}"
              "else if (t >= 1/2 && t < 2/2) {x = t*2-1;"
              "p0 = effect(\"MV\")(\"Point 2\");p1 = effect(\"MV\")(\"Out Tangent 2\");"
              "p2 = effect(\"MV\")(\"In Tangent 1\");p3 = effect(\"MV\")(\"Point 1\");}"
              "c = 3*(p1 - p0);b = 3*(p2 - p1) - c;a = p3 - p0 - c - b;"
              "((a*x +b )*x + c)*x + p0 }"
              "catch(e){var p0,p3,x;t = thisProperty.propertyGroup(1).param(8)/100;"
              "if (t == 1) {t = .9999;}if (t == -1) {}"
              "else if (t >= 0/2 && t < 1/2) {x = t*2-0;"
              "p0 = effect(\"MV\")(\"Point 1\");p3 = effect(\"MV\")(\"Point 2\");}"
              "else if (t >= 1/2 && t < 2/2) {x = t*2-1;"
              "p0 = effect(\"MV\")(\"Point 2\");p3 = effect(\"MV\")(\"Point 1\");}"
              "p0 * (1 - x) + p3 * x}");
}

// A negative segment gets the same whole-path form as 0. With one segment, the single range runs
// from vertex 1 back to vertex 1.
TEST(ExpressionText, WholePathAngleForm) {
    // In the whole-path angle the twin samples are taken around the local x, not around t.
    const std::string twin = "t1 = x - .01;t2 = x + .01;if (t1 < 0) {t1 = x;t2 = x + .02;}"
                             "if (t2 > 1) {t1 = x - .02;t2 = x;}";
    EXPECT_EQ(Compose(1, "MV", PF_Param_ANGLE, -3, 3),
              "try{var p0,p1,p2,p3,x;t = thisProperty.propertyGroup(1).param(3)/100;"
              "if (t == 1) {t = .9999;}if (t == -1) {}"
              "else if (t >= 0/1 && t < 1/1) {x = t*1-0;"
              "p0 = effect(\"MV\")(\"Point 1\");p1 = effect(\"MV\")(\"Out Tangent 1\");"
              "p2 = effect(\"MV\")(\"In Tangent 1\");p3 = effect(\"MV\")(\"Point 1\");}"
              "c = 3*(p1 - p0);b = 3*(p2 - p1) - c;a = p3 - p0 - c - b;" +
                  twin +
                  "alpha = ((a*t1 +b )*t1 + c)*t1 + p0;beta = ((a*t2 +b )*t2 + c)*t2 + p0;"
                  "teta = alpha - beta;radiansToDegrees(Math.atan2(teta[1],teta[0]));}"
                  "catch(e){var p0,p3,x;t = thisProperty.propertyGroup(1).param(3)/100;"
                  "if (t == 1) {t = .9999;}if (t == -1) {}"
                  "else if (t >= 0/1 && t < 1/1) {x = t*1-0;"
                  "p0 = effect(\"MV\")(\"Point 1\");p3 = effect(\"MV\")(\"Point 1\");}" +
                  twin +
                  "alpha = p0 * (1 - t1) + p3 * t1;beta = p0 * (1 - t2) + p3 * t2;"
                  "teta = alpha - beta;radiansToDegrees(Math.atan2(teta[1],teta[0]));}");
}

TEST(ExpressionText, ChainEdges) {
    // No segments: the chains are empty in both parts.
    for (A_long s : {0, -4}) {
        // Zero or negative segment counts give chains with no branches, so the coefficients or the
        // result follow the empty if directly.
        const std::string text = Compose(s, "MV", PF_Param_POINT, 0, 4);
        EXPECT_THAT(text, HasSubstr("if (t == -1) {}c = 3*(p1 - p0);"));
        EXPECT_THAT(text, HasSubstr("if (t == -1) {}p0 * (1 - x) + p3 * x}"));
        EXPECT_THAT(text, Not(HasSubstr("else if")));
        EXPECT_THAT(Compose(s, "MV", PF_Param_ANGLE, 0, 4),
                    HasSubstr("if (t == -1) {}t1 = x - .01;"));
    }
    const std::string three = Compose(3, "MV", PF_Param_POINT, 0, 4);
    EXPECT_THAT(three, HasSubstr("if (t == -1) {}else if (t >= 0/3 && t < 1/3) {x = t*3-0;"));
    // With three segments the last range wraps around, taking its end from vertex 1.
    EXPECT_THAT(three, HasSubstr("else if (t >= 2/3 && t < 3/3) {x = t*3-2;"
                                 "p0 = effect(\"MV\")(\"Point 3\");"
                                 "p1 = effect(\"MV\")(\"Out Tangent 3\");"
                                 "p2 = effect(\"MV\")(\"In Tangent 1\");"
                                 "p3 = effect(\"MV\")(\"Point 1\");}"));
    // A hundred segments: one test each, in both chains.
    const std::string hundred = Compose(100, "MV", PF_Param_POINT, 0, 4);
    std::size_t tests = 0;
    for (std::size_t at = hundred.find("else if"); at != std::string::npos;
         at = hundred.find("else if", at + 1)) {
        ++tests;
    }
    // One branch per segment in the try part and one in the catch part: 100 + 100.
    EXPECT_EQ(tests, 200U);
    EXPECT_THAT(hundred, HasSubstr("else if (t >= 99/100 && t < 100/100) {x = t*100-99;"));
}

TEST(ExpressionText, SegmentsAtAndPastTheEnd) {
    // seg = S names vertex S+1 in the try part; vertex 1 only in the inner catch.
    const std::string last = Compose(4, "MV", PF_Param_POINT, 4, 16);
    // The segment number is not clamped to the count: seg 4 of 4 names a vertex 5 in the try part,
    // and seg 100 names Point 101.
    EXPECT_THAT(last, HasSubstr("p2 = effect(\"MV\")(\"In Tangent 5\");"
                                "p3 = effect(\"MV\")(\"Point 5\");"));
    // The inner catch still starts from the segment's own first vertex, 4.
    EXPECT_THAT(last, HasSubstr("} catch(e) {p0 = effect(\"MV\")(\"Point 4\");"));
    EXPECT_THAT(Compose(4, "MV", PF_Param_POINT, 100, 4), HasSubstr("(\"Point 101\")"));
    EXPECT_THAT(Compose(4, "MV", PF_Param_ANGLE, 9, 3), HasSubstr("(\"Point 10\")"));
}

TEST(ExpressionText, ForwardingExpression) {
    // The forwarding text just reads the given parameter index of the first property group.
    EXPECT_EQ(ForwardingExpression(404), "thisProperty.propertyGroup(1).param(404);");
    EXPECT_EQ(ForwardingExpression(603), "thisProperty.propertyGroup(1).param(603);");
}

TEST(ExpressionText, NamesAreEscaped) {
    struct Case {
        std::string name, escaped;
    };
    const Case cases[] = {
        {"Mask Velmora 2", "Mask Velmora 2"},
        {"", ""},
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"\\\"", "\\\\\\\""},
        {"line\nbreak\r", "line\\nbreak\\r"},
        {"it's \t\x01", "it's \t\x01"},
        {"\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
        {"\xE2\x80\xA7\xE2\x80", "\xE2\x80\xA7\xE2\x80"},
        {std::string("a\0b'", 4), "a\\x00b'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapedName(c.name), c.escaped);
        // Each escaped name must also appear inside the composed text, in the literal that loads
        // Point 1.
        EXPECT_THAT(Compose(2, c.name, PF_Param_POINT, 1, 4),
                    HasSubstr("p0 = effect(\"" + c.escaped + "\")(\"Point 1\");"));
    }
}

// Reads the double-quoted literal at text[at] (after its opening quote) as the expression
// language does; the decoded text, with at moved past the closing quote. Fails on a raw line
// terminator, which the language does not allow inside a literal.
std::string ReadLiteral(const std::string& text, std::size_t& at) {
    // Decoding stops at the first unescaped quote or at the end of the text.
    std::string out;
    while (at < text.size() && text[at] != '"') {
        char c = text[at++];
        // The three-byte compares start at the character just read, at - 1, so they catch the
        // UTF-8 forms of U+2028 and U+2029.
        if (c == '\n' || c == '\r' || text.compare(at - 1, 3, "\xE2\x80\xA8") == 0 ||
            text.compare(at - 1, 3, "\xE2\x80\xA9") == 0) {
            ADD_FAILURE() << "raw line terminator in a literal";
        }
        if (c == '\\') {
            // at() rather than operator[] throws instead of reading past the end when a name ends
            // the text with a lone backslash.
            c = text.at(at++);
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'u': {
                const unsigned code = std::stoul(text.substr(at, 4), nullptr, 16);
                at += 4;
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
                break;
            }
            default:
                // An escaped quote or backslash stands for itself.
                out += c;
            }
        } else {
            out += c;
        }
    }
    // Skips the closing quote, so the caller can check what follows the literal.
    ++at;
    return out;
}

TEST(ExpressionText, EveryNameReadsBackWhole) {
    std::vector<std::string> names;
    // Every byte from 1 to 255 alone, and again between an x and a trailing backslash, so a final
    // backslash cannot escape the closing quote.
    for (int b = 1; b < 256; ++b) {
        names.emplace_back(1, static_cast<char>(b));
        names.push_back("x" + std::string(1, static_cast<char>(b)) + "\\");
    }
    // Added names try to close the literal early, stack backslashes before a quote, or carry raw
    // line terminators.
    names.insert(names.end(), {"\")(\"Point 1\");x = (\"", "\\\\\"", "end\\", "\"", "\\",
                               "a\xE2\x80\xA8(b)", "\n\")\n"});
    for (const std::string& name : names) {
        for (PF_ParamType type : {PF_Param_POINT, PF_Param_ANGLE}) {
            for (A_long seg : {0, 2}) {
                const std::string text = Compose(2, name, type, seg, 4);
                int literals = 0;
                for (std::size_t at = text.find("effect(\""); at != std::string::npos;
                     at = text.find("effect(\"", at)) {
                    // Moves past the eight characters of effect(" to the literal's first byte; the
                    // search then resumes after the literal ReadLiteral consumed.
                    at += 8;
                    ASSERT_EQ(ReadLiteral(text, at), name) << text;
                    ASSERT_EQ(text.compare(at, 3, ")(\""), 0) << text.substr(at);
                    ++literals;
                }
                // The segment form has 4 + 4 + 2 literals across its three parts. The whole path
                // with two segments has 2 × 4 in the try part and 2 × 2 in the catch part, 12 in
                // all.
                EXPECT_EQ(literals, seg > 0 ? 10 : 12);
            }
        }
    }
}

} // namespace
