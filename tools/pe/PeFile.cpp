/*
 * Parses a PE32+ image held in memory into a PeFile. ParsePe checks the MZ and PE signatures,
 * reads the COFF and optional headers, and fills the Image's section list before anything else,
 * because every directory is found by RVA and Image::offset maps RVAs to file offsets through
 * those sections. The export, import, delay-import and resource directories are read only when
 * their entry is present and non-zero. Every byte is read through Bytes, which bounds-checks each
 * read, and any malformed structure ends in a std::runtime_error from Fail, so a caller gets
 * either a complete PeFile or an exception.
 */
#include "PeFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace pe {

namespace {

// Every parse error in this file ends here and nothing is recovered locally, so a caller sees one
// std::runtime_error for the whole parse.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// A bounds-checked view of the file bytes that holds only a reference, so the vector must outlive
// it; ParsePe's argument does for the length of the parse.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& b) : b_(b) {}

    // Little-endian read of `size` bytes, at most 4: bytes 4D 5A at offset 0 give 0x5A4D.
    [[nodiscard]] std::uint32_t u(std::size_t at, std::size_t size) const {
        need(at, size);
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < size; ++i) {
            v |= static_cast<std::uint32_t>(b_[at + i]) << (8 * i);
        }
        return v;
    }
    [[nodiscard]] std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(u(at, 2));
    }
    [[nodiscard]] std::uint32_t u32(std::size_t at) const { return u(at, 4); }
    // A NUL-terminated text starting at `at`.
    [[nodiscard]] std::string text(std::size_t at) const {
        std::string s;
        for (;; ++at) {
            need(at, 1);
            if (b_[at] == 0) {
                return s;
            }
            s += static_cast<char>(b_[at]);
        }
    }
    [[nodiscard]] std::vector<std::uint8_t> slice(std::size_t at, std::size_t size) const {
        need(at, size);
        const auto first = b_.begin() + static_cast<std::ptrdiff_t>(at);
        return {first, first + static_cast<std::ptrdiff_t>(size)};
    }

private:
    // Compares `at` with the size before subtracting, so an offset past the end cannot wrap the
    // unsigned difference and slip through the check.
    void need(std::size_t at, std::size_t size) const {
        if (at > b_.size() || b_.size() - at < size) {
            Fail("PE file too short: " + std::to_string(size) + " bytes wanted at offset " +
                 std::to_string(at));
        }
    }
    const std::vector<std::uint8_t>& b_;
};

// The four fields of a section header that RVA mapping needs.
struct Section {
    std::uint32_t va = 0;
    std::uint32_t virtual_size = 0;
    std::uint32_t raw_size = 0;
    std::uint32_t raw_offset = 0;
};

class Image {
public:
    explicit Image(const std::vector<std::uint8_t>& bytes) : b(bytes) {}

    // File offset of a relative virtual address.
    [[nodiscard]] std::size_t offset(std::uint32_t rva) const {
        // A section covers the larger of its virtual and raw sizes, and the first section
        // containing the RVA wins; an RVA past raw_size has no bytes in the file. Example with va
        // 0x1000, raw_offset 0x400, raw_size 0x200 and virtual_size 0x300: RVA 0x1010 maps to
        // 0x410, RVA 0x1250 fails as uninitialised, and RVA 0x1300 is outside this section.
        for (const Section& s : sections) {
            const std::uint32_t size = std::max(s.virtual_size, s.raw_size);
            if (rva >= s.va && rva - s.va < size) {
                if (rva - s.va >= s.raw_size) {
                    Fail("RVA " + std::to_string(rva) + " lies in a section's uninitialised part");
                }
                return std::size_t{s.raw_offset} + (rva - s.va);
            }
        }
        Fail("RVA " + std::to_string(rva) + " lies in no section");
    }

    // Filled by ParsePe from the section table before any directory is read; with no sections,
    // every offset() call fails.
    Bytes b;
    std::vector<Section> sections;
};

// Indexes into the optional header's data-directory array.
constexpr std::size_t kExportDir = 0;
constexpr std::size_t kImportDir = 1;
constexpr std::size_t kResourceDir = 2;
constexpr std::size_t kDelayImportDir = 13;
// In a resource entry, this bit marks a named entry in the name field and a subdirectory in the
// target field.
constexpr std::uint32_t kHighBit = 0x80000000U;
// Type, name and language: directories nest at most this deep, and data leaves hang only from the
// last level.
constexpr int kMaxResourceDepth = 3;

// In the export directory, offset 20 holds the function count, 24 the name count and 32 the RVA of
// the name-pointer table; each name takes two RVA lookups, first the table entry and then the text
// it points to.
void ReadExports(const Image& img, std::uint32_t rva, PeFile& pe) {
    const std::size_t dir = img.offset(rva);
    const std::uint32_t functions = img.b.u32(dir + 20);
    const std::uint32_t names = img.b.u32(dir + 24);
    const std::uint32_t name_table = img.b.u32(dir + 32);
    for (std::uint32_t i = 0; i < names; ++i) {
        pe.exports.push_back(
            img.b.text(img.offset(img.b.u32(img.offset(name_table) + std::size_t{4} * i))));
    }
    // Functions exported by ordinal only are the surplus of functions over names; a name count
    // above the function count gives 0 rather than wrapping.
    pe.unnamed_exports = functions > names ? functions - names : 0;
}

// Descriptors of `size` bytes until one whose name field is 0.
std::vector<std::string> ReadImportNames(const Image& img, std::uint32_t rva, std::size_t size,
                                         std::size_t name_at) {
    // Import descriptors are 20 bytes with the name RVA at 12, and delay-import descriptors are 32
    // bytes with it at 4, as ParsePe passes them. The directory's size is not consulted: only a
    // zero name ends the list.
    std::vector<std::string> out;
    for (std::size_t at = img.offset(rva);; at += size) {
        const std::uint32_t name = img.b.u32(at + name_at);
        if (name == 0) {
            return out;
        }
        out.push_back(img.b.text(img.offset(name)));
    }
}

// A directory entry's name: a number, or (high bit set) a counted UTF-16 text at that offset
// from the start of the resource section, kept here as its low bytes.
void EntryName(const Bytes& b, std::size_t base, std::uint32_t field, std::string& text,
               std::uint32_t& id) {
    // A named entry leaves id untouched, so it keeps the 0 copied from the parent Resource; a
    // numbered entry leaves the text empty.
    if ((field & kHighBit) == 0) {
        id = field;
        return;
    }
    // Appends to the copied field, which is still empty because each field is set only at its own
    // level; characters outside ASCII become '?', so an ASCII name such as PIPL comes through
    // intact.
    const std::size_t at = base + (field & ~kHighBit);
    const std::uint16_t length = b.u16(at);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint16_t c = b.u16(at + 2 + 2 * i);
        text += c < 0x80 ? static_cast<char>(c) : '?';
    }
}

void ReadResources(const Image& img, std::uint32_t rva, PeFile& pe) {
    // Subdirectory offsets and data-entry offsets in the tree are relative to the resource
    // directory's start, hence base.
    const std::size_t base = img.offset(rva);
    // Type, name and language levels, each a directory of entries.
    struct Walker {
        const Image& img;
        std::size_t base;
        PeFile& pe;
        // `r` carries what the levels above decided; each entry works on its own copy, so siblings
        // never see each other's type or name.
        void dir(std::size_t at, int depth, const Resource& r) {
            // Bounds the recursion, so a tree that nests or loops past the language level stops
            // with an error instead of running on.
            if (depth >= kMaxResourceDepth) {
                Fail("resource tree deeper than type, name and language");
            }
            // The directory header's counts of named entries (offset 12) and numbered entries
            // (offset 14); the entries follow the 16-byte header at 8 bytes each.
            const std::size_t count =
                std::size_t{img.b.u16(at + 12)} + std::size_t{img.b.u16(at + 14)};
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t entry = at + 16 + 8 * i;
                const std::uint32_t name = img.b.u32(entry);
                const std::uint32_t target = img.b.u32(entry + 4);
                Resource next = r;
                if (depth == 0) {
                    EntryName(img.b, base, name, next.type_name, next.type_id);
                } else if (depth == 1) {
                    EntryName(img.b, base, name, next.name, next.name_id);
                } else {
                    // At the language level, the name field is the language id itself, for example
                    // 1033.
                    next.language = name;
                }
                // A target with the high bit set is a subdirectory; any other target is a data
                // entry, allowed only at depth 2.
                if ((target & kHighBit) != 0) {
                    dir(base + (target & ~kHighBit), depth + 1, next);
                } else {
                    if (depth != kMaxResourceDepth - 1) {
                        Fail("resource data above the language level");
                    }
                    // The data entry holds an RVA rather than a resource-relative offset, so its
                    // bytes are found through the section map.
                    const std::size_t leaf = base + target;
                    const std::uint32_t data_rva = img.b.u32(leaf);
                    const std::uint32_t size = img.b.u32(leaf + 4);
                    next.data = img.b.slice(img.offset(data_rva), size);
                    pe.resources.push_back(std::move(next));
                }
            }
        }
    };
    Walker{img, base, pe}.dir(base, 0, Resource{});
}

} // namespace

PeFile ParsePe(const std::vector<std::uint8_t>& bytes) {
    Image img(bytes);
    const Bytes& b = img.b;
    if (b.u16(0) != 0x5A4D) {
        Fail("no MZ header");
    }
    // Offset 0x3C holds the file offset of the PE signature, and the COFF header follows its four
    // bytes.
    const std::size_t nt = b.u32(0x3C);
    if (b.u32(nt) != 0x00004550) {
        Fail("no PE signature");
    }
    PeFile pe;
    const std::size_t coff = nt + 4;
    pe.machine = b.u16(coff);
    // COFF fields: the section count at 2, the optional-header size at 16 and the characteristics
    // at 18, where bit 0x2000 marks a DLL.
    const std::uint16_t sections = b.u16(coff + 2);
    const std::uint16_t optional_size = b.u16(coff + 16);
    pe.dll = (b.u16(coff + 18) & 0x2000) != 0;
    const std::size_t opt = coff + 20;
    pe.pe32_plus = b.u16(opt) == 0x20B;
    // Only PE32+ is accepted, because the directory count at 108 and the directory array at 112
    // are PE32+ positions.
    if (!pe.pe32_plus) {
        Fail("not a PE32+ (64-bit) image");
    }
    const std::uint32_t directories = b.u32(opt + 108);
    // Yields (0, 0) for a directory the header does not list, or one whose entry would lie past
    // the optional header; the callers below treat that as absent.
    const auto directory = [&](std::size_t i) -> std::pair<std::uint32_t, std::uint32_t> {
        if (i >= directories || 112 + 8 * i + 8 > optional_size) {
            return {0, 0};
        }
        return {b.u32(opt + 112 + 8 * i), b.u32(opt + 112 + 8 * i + 4)};
    };
    // The section table follows the optional header at its declared size; each 40-byte header
    // gives the virtual size at 8, the VA at 12, the raw size at 16 and the raw offset at 20.
    const std::size_t table = opt + optional_size;
    for (std::size_t i = 0; i < sections; ++i) {
        const std::size_t s = table + 40 * i;
        img.sections.push_back(Section{b.u32(s + 12), b.u32(s + 8), b.u32(s + 16), b.u32(s + 20)});
    }
    // The sections are in place by now, so these directories can map their RVAs.
    if (const auto [rva, size] = directory(kExportDir); rva != 0 && size != 0) {
        ReadExports(img, rva, pe);
    }
    if (const auto [rva, size] = directory(kImportDir); rva != 0 && size != 0) {
        pe.imports = ReadImportNames(img, rva, 20, 12);
    }
    if (const auto [rva, size] = directory(kDelayImportDir); rva != 0 && size != 0) {
        pe.delay_imports = ReadImportNames(img, rva, 32, 4);
    }
    if (const auto [rva, size] = directory(kResourceDir); rva != 0 && size != 0) {
        ReadResources(img, rva, pe);
    }
    return pe;
}

// Reads the whole file into memory, so a truncated file shows up only as a bounds failure during
// the parse.
PeFile ReadPe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("cannot read " + path);
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return ParsePe(bytes);
}

} // namespace pe
