// The stored scripts' wrapping: eval('...') of the escaped body runs exactly as the body does,
// whatever quotes, backslashes and line ends the body holds.
#include "StoredScripts.h"

#include "host/Host.h"

#include <gtest/gtest.h>

namespace {

std::string Outcome(host::Host& host, const std::string& text) {
    std::string result, error;
    const A_Err err = host.scripts().execute(text, &result, &error);
    return err == A_Err_NONE ? result : "error: " + error;
}

TEST(StoredScripts, AWrappedBodyRunsAsTheBodyItself) {
    host::Host host;
    const std::string bodies[] = {
        "1 + 2",
        "var a = 'it\\'s'; var b = \"say \\\"hi\\\"\"; a + '|' + b",
        "var p = 'C:\\\\dir\\\\file'; p.length",
        "var x = 1;\nx += 1;\r\nx += 1;\rx",
        "var y = 1; // a comment ' with a quote\xE2\x80\xA8y = 2;\xE2\x80\xA9y * 10",
        "'\\u2028'.length + '\\n'.length",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        const std::string direct = Outcome(host, body);
        ASSERT_EQ(direct.find("error"), std::string::npos) << direct;
        EXPECT_EQ(Outcome(host, EvalWrapped(body)), direct);
    }
}

TEST(StoredScripts, AreEachOneEvalStatement) {
    for (const std::string* script : {&MaskToPointsScript(), &PointsToMaskScript()}) {
        EXPECT_EQ(script->rfind("eval('", 0), 0u);
        EXPECT_EQ(script->substr(script->size() - 3), "');");
        // One literal: no raw line end inside it.
        EXPECT_EQ(script->find('\n'), std::string::npos);
    }
}

} // namespace
