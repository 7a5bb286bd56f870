// The PiPL resource compiler: the round trip of every description in resources/, the bytes of a
// small description (the layout the host reads), and the descriptions and resources it refuses.
#include "PiplResource.h"

#include "host/Pipl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Parses the text as a PiPL description, with "text" as its source name, then converts it to
// properties.
std::vector<pipl::Property> Compile(const std::string& text) {
    std::istringstream in(text);
    return pipl::FromDescription(host::parsePipl(in, "text"));
}

// Every .pipl in the resources directory must convert to one property per statement, in the same
// order, and survive Encode then Decode. At least two must be found, so an empty or wrong
// directory fails.
TEST(PiplResource, EveryDeliverablesDescriptionRoundTrips) {
    int described = 0;
    for (const auto& entry : fs::directory_iterator(VELMORA_RESOURCES_DIR)) {
        if (entry.path().extension() != ".pipl") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const host::Pipl description = host::readPipl(entry.path().string());
        const std::vector<pipl::Property> properties = pipl::FromDescription(description);
        ASSERT_EQ(properties.size(), description.properties.size());
        for (std::size_t i = 0; i < properties.size(); ++i) {
            EXPECT_EQ(properties[i].statement, description.properties[i].first);
        }
        EXPECT_EQ(pipl::Decode(pipl::Encode(properties)), properties);
        EXPECT_EQ(properties.front().statement, "Kind");
        EXPECT_EQ(description.text("CodeWin64X86"), "EntryPointFunc");
        ++described;
    }
    EXPECT_GE(described, 2);
}

// The header holds a 16-bit reserved word, a 32-bit version and a 32-bit count, all little-endian.
// Each property follows as vendor, key, a 32-bit id, a 32-bit length, then data padded to four
// bytes. Four-character codes are stored byte-reversed, so '8BIM' appears as M I B 8. Version
// 0x100001 becomes 01 00 10 00.
TEST(PiplResource, LayoutOfASmallDescription) {
    const std::vector<std::uint8_t> bytes = pipl::Encode(Compile("Kind = AEEffect\n"
                                                                 "Name = \"Ab\"\n"
                                                                 "CodeWin64X86 = \"Fn\"\n"
                                                                 "AE_PiPL_Version = 2.1\n"
                                                                 "AE_Effect_Info_Flags = 0x102\n"
                                                                 "AE_Effect_Version = 0x100001\n"));
    // clang-format off
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, // word 1, version 0, count 6
        'M', 'I', 'B', '8', 'd', 'n', 'i', 'k', 0, 0, 0, 0, 4, 0, 0, 0, // '8BIM' 'kind' id 0 4
        'T', 'K', 'F', 'e',                                             // 'eFKT'
        'M', 'I', 'B', '8', 'e', 'm', 'a', 'n', 0, 0, 0, 0, 4, 0, 0, 0, // 'name'
        2, 'A', 'b', 0,                                                 // Pascal string, padded
        'M', 'I', 'B', '8', '4', '6', '6', '8', 0, 0, 0, 0, 4, 0, 0, 0, // '8664'
        'F', 'n', 0, 0,                                                 // C string, padded
        'M', 'I', 'B', '8', 'R', 'V', 'P', 'e', 0, 0, 0, 0, 4, 0, 0, 0, // 'ePVR'
        1, 0, 2, 0,                                                     // 2 << 16 | 1
        'M', 'I', 'B', '8', 'F', 'N', 'I', 'e', 0, 0, 0, 0, 4, 0, 0, 0, // 'eINF'
        0x02, 0x01, 0, 0,                                               // 16 bits, padded
        'M', 'I', 'B', '8', 'R', 'E', 'V', 'e', 0, 0, 0, 0, 4, 0, 0, 0, // 'eVER'
        0x01, 0x00, 0x10, 0x00,
    };
    // clang-format on
    EXPECT_EQ(bytes, expected);
}

// Values compare in one form: hex and decimal give the same number, a kind name and its code are
// equal, and 02.00 equals 2.0. The minor part is an integer, though, so 13.7 and 13.70 differ, and
// statement order is kept.
TEST(PiplResource, ValuesCompareInOneFormWhateverTheDescriptionWrote) {
    EXPECT_EQ(Compile("AE_Effect_Version = 0x100001\nKind = eFKT\nAE_PiPL_Version = 02.00"),
              Compile("AE_Effect_Version = 1048577\nKind = AEEffect\nAE_PiPL_Version = 2.0"));
    EXPECT_NE(Compile("AE_Effect_Spec_Version = 13.7"), Compile("AE_Effect_Spec_Version = 13.70"));
    EXPECT_NE(Compile("Name = \"a\"\nCategory = \"b\""), Compile("Category = \"b\"\nName = \"a\""));
}

TEST(PiplResource, DescriptionsThatCannotBeEncodedAreRefused) {
    // At 256 characters this is one more than a Pascal string's length byte can count.
    const std::string too_long(256, 'x');
    for (const std::string& text : std::vector<std::string>{
             "Icon = 1",                           // a statement the compiler does not know
             "Kind = AEE",                         // not four characters
             "Name = \"" + too_long + "\"",        // longer than a Pascal string holds
             "AE_PiPL_Version = 2",                // not major.minor
             "AE_PiPL_Version = 2.65536",          // minor beyond 16 bits
             "AE_Effect_Version = -1",             // negative
             "AE_Effect_Version = 0x100000000",    // beyond 32 bits
             "AE_Effect_Info_Flags = 65536",       // beyond 16 bits
             "AE_Effect_Global_OutFlags = 4 bits", // not a number
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)Compile(text), std::runtime_error);
    }
}

// A valid three-property resource is broken one byte at a time, and each broken copy must be
// refused.
TEST(PiplResource, MalformedResourcesAreRefused) {
    const std::vector<std::uint8_t> good =
        pipl::Encode(Compile("Kind = AEgx\nName = \"Abc\"\nVersion = 196608"));
    ASSERT_EQ(pipl::Decode(good).size(), 3U);

    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets: header 0-9; property 1 at 10 (vendor 10, key 14, id 18, length 22, data 26).
    for (const Case& c : {
             // The reserved word must be 1; setting the count to 4 claims a property beyond the
             // three present.
             Case{"reserved word", 0, 2},
             Case{"PiPL version", 2, 1},
             Case{"vendor", 10, 'X'},
             Case{"key", 14, 'X'},
             Case{"property id", 18, 1},
             Case{"length not a multiple of 4", 22, 5},
             Case{"count beyond the data", 6, 4},
         }) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bad = good;
        bad[c.at] = c.value;
        EXPECT_THROW((void)pipl::Decode(bad), std::runtime_error);
    }
    // "Ab" takes three bytes of its four; the fourth, padding, must be zero.
    std::vector<std::uint8_t> padded = pipl::Encode(Compile("Name = \"Ab\""));
    // The last byte is the padding after the "Ab" Name, so it must stay zero.
    padded.back() = 'x';
    EXPECT_THROW((void)pipl::Decode(padded), std::runtime_error);

    std::vector<std::uint8_t> trailing = good;
    // One extra byte after the last property, or one byte cut from it, must each be refused.
    trailing.push_back(0);
    EXPECT_THROW((void)pipl::Decode(trailing), std::runtime_error);
    std::vector<std::uint8_t> cut = good;
    cut.pop_back();
    EXPECT_THROW((void)pipl::Decode(cut), std::runtime_error);
}

} // namespace
