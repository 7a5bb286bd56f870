// What the checks need from a PE32+ file (a Windows x64 DLL): its machine, the names it exports,
// the DLLs it imports from (directly or delay-loaded), and its resources. Reads the file's bytes
// only; every offset is bounds-checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pe {

struct Resource {
    // A type or name given by number has an empty text and its id; one given by name has the text.
    std::string type_name;
    std::uint32_t type_id = 0;
    std::string name;
    std::uint32_t name_id = 0;
    std::uint32_t language = 0;
    std::vector<std::uint8_t> data;
};

struct PeFile {
    std::uint16_t machine = 0;
    bool pe32_plus = false;
    bool dll = false;
    std::vector<std::string> exports;
    // Exported functions without a name (ordinal only); the names list misses these.
    std::uint32_t unnamed_exports = 0;
    std::vector<std::string> imports;
    std::vector<std::string> delay_imports;
    std::vector<Resource> resources;
};

inline constexpr std::uint16_t kMachineX64 = 0x8664;

// std::runtime_error when the bytes are not a well-formed PE file.
PeFile ParsePe(const std::vector<std::uint8_t>& bytes);
// std::runtime_error when the file cannot be read or is not a well-formed PE file.
PeFile ReadPe(const std::string& path);

} // namespace pe
