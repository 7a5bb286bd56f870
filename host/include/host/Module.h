// A plug-in's shared library (on Windows a DLL or .aex), loaded as the real host loads one: by
// path, through its EntryPointFunc, never by linking. Each load opens a private copy of the file,
// so every load starts with fresh module values (as a new host process would).
#pragma once

#include <string>

namespace host {

class Module {
public:
    explicit Module(const std::string& path); // throws std::runtime_error when it cannot load
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    [[nodiscard]] void* entry() const { return entry_; }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string copy_path_;
    void* library_ = nullptr;
    void* entry_ = nullptr;
};

} // namespace host
