#include "host/Module.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace host {

namespace fs = std::filesystem;

Module::Module(const std::string& path) : path_(path) {
    // A private copy: dlopen of the same file would hand back the loaded image and its values.
    static std::atomic<unsigned> counter{0};
    const fs::path dir = fs::temp_directory_path() / "velmora-host";
    fs::create_directories(dir);
    copy_path_ = (dir / (std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                         fs::path(path).filename().string()))
                     .string();
    fs::copy_file(path, copy_path_, fs::copy_options::overwrite_existing);
    library_ = ::dlopen(copy_path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* why = ::dlerror();
        fs::remove(copy_path_);
        throw std::runtime_error("cannot load " + path + ": " + (why ? why : "?"));
    }
    entry_ = ::dlsym(library_, "EntryPointFunc");
    if (entry_ == nullptr) {
        ::dlclose(library_);
        fs::remove(copy_path_);
        throw std::runtime_error(path + " has no EntryPointFunc");
    }
}

Module::~Module() {
    ::dlclose(library_);
    std::error_code ignored;
    fs::remove(copy_path_, ignored);
}

} // namespace host
