// Each deliverable's .aex as Windows finds its resources: the PiPL under type "PIPL" (looked up
// in any case, as resource types are), id 16000, English (United States), decoding to the
// deliverable's description in resources/. pecheck reads the same files with its own PE reader.
#include "PiplResource.h"

#include "host/Pipl.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Deliverable {
    const char* name;
    const char* aex;
    const char* description;
};

const Deliverable kDeliverables[] = {
#include "Deliverables.inc"
};

constexpr WORD kPiplId = 16000;

class ResourceModule {
public:
    explicit ResourceModule(const std::string& path)
        : module_(LoadLibraryExW(std::filesystem::path(path).wstring().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceModule() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    [[nodiscard]] HMODULE get() const { return module_; }

    // The bytes of the resource, or nothing when Windows does not find it.
    [[nodiscard]] std::vector<std::uint8_t> bytes(const wchar_t* type, WORD language) const {
        HRSRC found = FindResourceExW(module_, type, MAKEINTRESOURCEW(kPiplId), language);
        if (found == nullptr) {
            return {};
        }
        HGLOBAL loaded = LoadResource(module_, found);
        const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
        if (data == nullptr) {
            return {};
        }
        return {data, data + SizeofResource(module_, found)};
    }

private:
    HMODULE module_;
};

TEST(WindowsResources, EveryDeliverableCarriesItsPipl) {
    ASSERT_GE(std::size(kDeliverables), 2U);
    for (const Deliverable& d : kDeliverables) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(std::filesystem::path(d.aex).filename().string(), std::string(d.name) + ".aex");
        const ResourceModule module(d.aex);
        ASSERT_NE(module.get(), nullptr);

        const WORD en_us = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
        const std::vector<std::uint8_t> resource = module.bytes(L"PIPL", en_us);
        ASSERT_FALSE(resource.empty());
        EXPECT_EQ(module.bytes(L"PiPL", en_us), resource);

        EXPECT_EQ(pipl::Decode(resource), pipl::FromDescription(host::readPipl(d.description)));
    }
}

} // namespace
