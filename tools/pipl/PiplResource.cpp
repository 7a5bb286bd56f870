/*
 * Converts between three forms of a PiPL: a parsed description (host::Pipl), a list of Property
 * pairs in canonical text, and the little-endian resource bytes laid out below. FromDescription
 * checks each statement against kStatements and rewrites its value into the text Decode would
 * produce for it, so a description and a decoded resource compare equal as plain vectors. Encode
 * turns properties into bytes through Data, and Decode reverses this through Value, which also
 * demands exact zero padding. Any malformed input throws std::runtime_error through Fail.
 */
#include "PiplResource.h"

#include <charconv>
#include <stdexcept>

// The PiPL resource, as the Windows build writes it (all integers little-endian, the byte order
// of the platform; a four-character code 'abcd' is the 32-bit integer
// ('a' << 24 | 'b' << 16 | 'c' << 8 | 'd'), so its bytes in the file read "dcba"):
//
//   offset 0   16-bit   1        reserved word that leads every Windows PiPL
//   offset 2   32-bit   0        PiPL version
//   offset 6   32-bit   count    number of properties
//   offset 10  the properties, one after the other, each:
//              32-bit   vendor   '8BIM'
//              32-bit   key      the statement's four-character code (table below)
//              32-bit   id       0
//              32-bit   length   bytes of data that follow, a multiple of 4 (padding included)
//              data              the value, padded with zero bytes to a multiple of 4
//
// Statements, their keys and the encoding of their values:
//
//   Kind                          'kind'  four-character code, 32-bit (AEEffect is 'eFKT')
//   Name                          'name'  Pascal string: length byte, the characters
//   Category                      'catg'  Pascal string
//   CodeWin64X86                  '8664'  C string: the characters and a NUL
//   Version                       'vers'  32-bit unsigned
//   AE_PiPL_Version               'ePVR'  32-bit: major << 16 | minor ("2.0")
//   AE_Effect_Spec_Version        'eSVR'  32-bit: major << 16 | minor ("13.7")
//   AE_Effect_Version             'eVER'  32-bit unsigned
//   AE_Effect_Info_Flags          'eINF'  16-bit unsigned (then two bytes of padding)
//   AE_Effect_Global_OutFlags     'eGLO'  32-bit unsigned
//   AE_Effect_Global_OutFlags_2   'eGL2'  32-bit unsigned
//   AE_Effect_Match_Name          'eMNA'  Pascal string
//   AE_Reserved_Info              'aeFL'  32-bit unsigned

namespace pipl {

namespace {

// How a statement's value is laid out in its data; Data writes each layout and Value reads it
// back.
enum class Encoding { FourCC, Pascal, CString, U32, U16, Version };

struct Statement {
    const char* name;
    const char* key;
    Encoding encoding;
};

// The statements the resource compiler accepts. ByName and ByKey search this list linearly, and a
// statement missing from it is rejected in both directions.
constexpr Statement kStatements[] = {
    {"Kind", "kind", Encoding::FourCC},
    {"Name", "name", Encoding::Pascal},
    {"Category", "catg", Encoding::Pascal},
    {"CodeWin64X86", "8664", Encoding::CString},
    {"Version", "vers", Encoding::U32},
    {"AE_PiPL_Version", "ePVR", Encoding::Version},
    {"AE_Effect_Spec_Version", "eSVR", Encoding::Version},
    {"AE_Effect_Version", "eVER", Encoding::U32},
    {"AE_Effect_Info_Flags", "eINF", Encoding::U16},
    {"AE_Effect_Global_OutFlags", "eGLO", Encoding::U32},
    {"AE_Effect_Global_OutFlags_2", "eGL2", Encoding::U32},
    {"AE_Effect_Match_Name", "eMNA", Encoding::Pascal},
    {"AE_Reserved_Info", "aeFL", Encoding::U32},
};

// Names the description may give a kind by, beside its four characters.
struct KindName {
    const char* name;
    const char* code;
};
// KindCode maps a name to its code before encoding, and KindValue maps it back after decoding; any
// other value passes through as its own four characters.
constexpr KindName kKindNames[] = {{"AEEffect", "eFKT"}};

constexpr const char* kVendor = "8BIM";
constexpr std::uint16_t kReservedWord = 1;
constexpr std::uint32_t kPiplVersion = 0;

const Statement* ByName(const std::string& name) {
    for (const Statement& s : kStatements) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

const Statement* ByKey(const std::string& key) {
    for (const Statement& s : kStatements) {
        if (key == s.key) {
            return &s;
        }
    }
    return nullptr;
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// std::from_chars into an unsigned rejects a sign, so "-1" fails just as "12a" (end != last) and
// "" do; a value above max also fails. Every failure throws the caller's message.
std::uint32_t Decimal(const std::string& text, std::uint32_t max, const std::string& what) {
    std::uint32_t value = 0;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    if (text.empty() || ec != std::errc() || end != last || value > max) {
        Fail(what);
    }
    return value;
}

// A version "major.minor", each part 0 to 65535, packed as major << 16 | minor.
std::uint32_t PackVersion(const std::string& text, const std::string& statement) {
    // Splits at the first dot, so "1.2.3" leaves "2.3" as the minor part and fails. Example:
    // "13.7" gives 13 << 16 | 7 = 851975.
    const auto dot = text.find('.');
    const std::string what = statement + ": a version is major.minor, each 0 to 65535: " + text;
    if (dot == std::string::npos) {
        Fail(what);
    }
    const std::uint32_t major = Decimal(text.substr(0, dot), 0xFFFF, what);
    const std::uint32_t minor = Decimal(text.substr(dot + 1), 0xFFFF, what);
    return major << 16 | minor;
}

std::string KindCode(const std::string& value) {
    for (const KindName& k : kKindNames) {
        if (value == k.name) {
            return k.code;
        }
    }
    return value;
}

std::string KindValue(const std::string& code) {
    for (const KindName& k : kKindNames) {
        if (code == k.code) {
            return k.name;
        }
    }
    return code;
}

// Rejects anything but exactly four characters, then packs the first character into the top byte;
// CodeText below undoes this exactly.
std::uint32_t FourCC(const std::string& code) {
    if (code.size() != 4) {
        Fail("not a four-character code: " + code);
    }
    std::uint32_t v = 0;
    for (const char c : code) {
        v = v << 8 | static_cast<unsigned char>(c);
    }
    return v;
}

// Fills from the last character backwards, taking the low byte each time, so CodeText(FourCC(c))
// == c for any four-character c.
std::string CodeText(std::uint32_t v) {
    std::string code(4, ' ');
    for (int i = 3; i >= 0; --i) {
        code[static_cast<std::size_t>(i)] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
    return code;
}

// Appends integers little-endian; bytes() exposes the vector so callers can append raw bytes and
// padding directly.
class Writer {
public:
    void u16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void raw(const std::vector<std::uint8_t>& data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Produces a property's data including its zero padding. For example, Pascal "Foo" is 03 'F' 'o'
// 'o', already 4 bytes; C string "Foo" is 'F' 'o' 'o' 00; a U16 is 2 bytes plus 2 of padding; a
// 255-character Pascal text is exactly 256 bytes.
std::vector<std::uint8_t> Data(const Statement& s, const std::string& value) {
    Writer w;
    switch (s.encoding) {
    case Encoding::FourCC:
        w.u32(FourCC(KindCode(value)));
        break;
    case Encoding::Pascal:
        // The length has to fit in its single leading byte.
        if (value.size() > 255) {
            Fail(std::string(s.name) + ": a text of more than 255 characters");
        }
        w.bytes().push_back(static_cast<std::uint8_t>(value.size()));
        w.bytes().insert(w.bytes().end(), value.begin(), value.end());
        break;
    case Encoding::CString:
        // A NUL inside the text would end the C string early, and it would decode as a shorter
        // value.
        if (value.find('\0') != std::string::npos) {
            Fail(std::string(s.name) + ": a NUL inside the text");
        }
        w.bytes().insert(w.bytes().end(), value.begin(), value.end());
        w.bytes().push_back(0);
        break;
    case Encoding::U32:
        w.u32(Decimal(value, 0xFFFFFFFF, std::string(s.name) + ": not a 32-bit number"));
        break;
    case Encoding::U16:
        w.u16(static_cast<std::uint16_t>(
            Decimal(value, 0xFFFF, std::string(s.name) + ": not a 16-bit number")));
        break;
    case Encoding::Version:
        w.u32(PackVersion(value, s.name));
        break;
    }
    while (w.bytes().size() % 4 != 0) {
        w.bytes().push_back(0);
    }
    return w.bytes();
}

// Reads forward from a cursor that need() keeps within the buffer, so bytes_.size() - at_ never
// wraps.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint32_t u(std::size_t size) {
        need(size);
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < size; ++i) {
            v |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
        }
        at_ += size;
        return v;
    }
    std::uint32_t u32() { return u(4); }
    // Returns a copy of the next `size` bytes and moves the cursor past them.
    std::vector<std::uint8_t> take(std::size_t size) {
        need(size);
        const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
        at_ += size;
        return {first, first + static_cast<std::ptrdiff_t>(size)};
    }
    [[nodiscard]] bool done() const { return at_ == bytes_.size(); }
    [[nodiscard]] std::size_t at() const { return at_; }

private:
    void need(std::size_t size) const {
        if (bytes_.size() - at_ < size) {
            Fail("PiPL resource ends inside a property");
        }
    }
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// Decodes a value and sets `used` to the number of bytes it occupies before padding; a case that
// finds too little data leaves value empty and lets the check below fail.
std::string Value(const Statement& s, const std::vector<std::uint8_t>& data) {
    const auto le = [&](std::size_t size) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < size; ++i) {
            v |= static_cast<std::uint32_t>(data[i]) << (8 * i);
        }
        return v;
    };
    std::size_t used = 0;
    std::string value;
    switch (s.encoding) {
    case Encoding::FourCC:
        used = 4;
        if (data.size() >= used) {
            value = KindValue(CodeText(le(4)));
        }
        break;
    case Encoding::Pascal:
        if (!data.empty()) {
            used = 1 + std::size_t{data[0]};
            if (data.size() >= used) {
                value.assign(data.begin() + 1, data.begin() + static_cast<std::ptrdiff_t>(used));
            }
        }
        break;
    // With no NUL in the data, end reaches data.size() and used goes one past it, so the check
    // below fails.
    case Encoding::CString: {
        std::size_t end = 0;
        while (end < data.size() && data[end] != 0) {
            ++end;
        }
        used = end + 1;
        value.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(end));
        break;
    }
    case Encoding::U32:
    case Encoding::Version:
        used = 4;
        if (data.size() >= used) {
            const std::uint32_t v = le(4);
            // A version prints as major.minor, so 0x000D0007 becomes "13.7", the same text
            // FromDescription produces for it.
            value = s.encoding == Encoding::U32
                        ? std::to_string(v)
                        : std::to_string(v >> 16) + "." + std::to_string(v & 0xFFFF);
        }
        break;
    case Encoding::U16:
        used = 2;
        if (data.size() >= used) {
            value = std::to_string(le(2));
        }
        break;
    }
    // The data is exactly the value padded to the next multiple of 4 with zero bytes.
    if (used == 0 || data.size() < used || data.size() != (used + 3) / 4 * 4) {
        // Example: a 4-character Pascal value uses 5 bytes, so its data must be exactly 8 bytes,
        // and 4 or 12 bytes fail. Empty Pascal data leaves used at 0 and fails here too.
        Fail(std::string("PiPL property ") + s.name + " has " + std::to_string(data.size()) +
             " bytes of data, not its value padded to 4");
    }
    // Any padding after the value must be zero, so no stray bytes can hide behind a value that
    // decodes correctly.
    for (std::size_t i = used; i < data.size(); ++i) {
        if (data[i] != 0) {
            Fail(std::string("PiPL property ") + s.name + " has non-zero padding");
        }
    }
    return value;
}

} // namespace

// Keeps the description's order. Each value is checked as Encode would check it and stored as the
// canonical text that Decode yields for the same bytes.
std::vector<Property> FromDescription(const host::Pipl& description) {
    std::vector<Property> out;
    for (const auto& [name, value] : description.properties) {
        const Statement* s = ByName(name);
        if (s == nullptr) {
            Fail("PiPL statement " + name + " is not one the resource compiler knows");
        }
        std::string canonical = value;
        switch (s->encoding) {
        case Encoding::FourCC:
            // Both "AEEffect" and "eFKT" become "AEEffect"; a code that is not four characters
            // throws from FourCC.
            canonical = KindValue(KindCode(value));
            (void)FourCC(KindCode(value));
            break;
        case Encoding::U32:
        case Encoding::U16: {
            // Takes the number from description.number rather than from the text and prints it
            // back in decimal, so it matches Value's std::to_string output; out-of-range values
            // are rejected here rather than in Data.
            const std::int64_t n = description.number(name);
            const std::int64_t max = s->encoding == Encoding::U32 ? 0xFFFFFFFF : 0xFFFF;
            if (n < 0 || n > max) {
                Fail(name + " = " + value.c_str() + " does not fit its encoding");
            }
            canonical = std::to_string(n);
            break;
        }
        case Encoding::Version: {
            const std::uint32_t v = PackVersion(value, name);
            // Printing the parts back drops leading zeros, so "02.00" becomes "2.0".
            canonical = std::to_string(v >> 16) + "." + std::to_string(v & 0xFFFF);
            break;
        }
        case Encoding::Pascal:
        case Encoding::CString:
            (void)Data(*s, value); // length and NUL checks
            break;
        }
        out.push_back(Property{name, canonical});
    }
    return out;
}

// Writes the 10-byte header, then for each property the vendor, key, id 0 and padded length ahead
// of its data; an unknown statement throws before any of its bytes are written.
std::vector<std::uint8_t> Encode(const std::vector<Property>& properties) {
    Writer w;
    w.u16(kReservedWord);
    w.u32(kPiplVersion);
    w.u32(static_cast<std::uint32_t>(properties.size()));
    for (const Property& p : properties) {
        const Statement* s = ByName(p.statement);
        if (s == nullptr) {
            Fail("PiPL statement " + p.statement + " is not one the resource compiler knows");
        }
        const std::vector<std::uint8_t> data = Data(*s, p.value);
        w.u32(FourCC(kVendor));
        w.u32(FourCC(s->key));
        w.u32(0);
        w.u32(static_cast<std::uint32_t>(data.size()));
        w.raw(data);
    }
    return w.bytes();
}

std::vector<Property> Decode(const std::vector<std::uint8_t>& resource) {
    Reader r(resource);
    // The header is read through the same cursor, so a resource shorter than its 10-byte header
    // fails inside Reader.
    if (r.u(2) != kReservedWord) {
        Fail("PiPL resource does not start with its reserved word 1");
    }
    if (r.u32() != kPiplVersion) {
        Fail("PiPL resource has a version other than 0");
    }
    const std::uint32_t count = r.u32();
    std::vector<Property> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Properties are numbered from 1 in the messages.
        const std::string where = "PiPL property " + std::to_string(i + 1);
        const std::string vendor = CodeText(r.u32());
        const std::string key = CodeText(r.u32());
        const std::uint32_t id = r.u32();
        // All four fields are read before any is checked, so a truncated property fails as
        // truncated before its vendor is examined.
        const std::uint32_t length = r.u32();
        if (vendor != kVendor) {
            Fail(where + " has vendor '" + vendor.c_str() + "', not '8BIM'");
        }
        if (id != 0) {
            Fail(where + " has id " + std::to_string(id) + ", not 0");
        }
        if (length % 4 != 0) {
            Fail(where + " has a length that is not a multiple of 4");
        }
        // A known key is mapped back to its statement name, the same name FromDescription stores,
        // so the two lists compare by name.
        const Statement* s = ByKey(key);
        if (s == nullptr) {
            Fail(where + " has the unknown key '" + key.c_str() + "'");
        }
        out.push_back(Property{s->name, Value(*s, r.take(length))});
    }
    // Bytes left over after the counted properties are rejected, so the count has to cover the
    // whole resource.
    if (!r.done()) {
        Fail("PiPL resource has " + std::to_string(resource.size() - r.at()) +
             " bytes after its last property");
    }
    return out;
}

// One "statement = value" line per property, which pecheck prints when the resource and the
// description differ.
std::string Describe(const std::vector<Property>& properties) {
    std::string out;
    for (const Property& p : properties) {
        out += p.statement + " = " + p.value + "\n";
    }
    return out;
}

} // namespace pipl
