/*
 * Loads a plug-in shared library from a private temporary copy and looks up its EntryPointFunc,
 * with Windows and POSIX versions of open and close. The constructor throws runtime_error for a
 * missing file, a failed copy, a failed load or a missing entry point, and removes the copy first
 * when it exists. The destructor closes the library and deletes the copy.
 */
#include "host/Module.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace host {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)

unsigned long ProcessId() {
    return GetCurrentProcessId();
}

// LoadLibrary of the copy, the entry point by GetProcAddress; an empty text on success.
std::string Open(const std::string& file, void*& library, void*& entry) {
    HMODULE module = LoadLibraryW(fs::path(file).wstring().c_str());
    if (module == nullptr) {
        return "LoadLibrary error " + std::to_string(GetLastError());
    }
    library = module;
    entry = reinterpret_cast<void*>(GetProcAddress(module, "EntryPointFunc"));
    return {};
}

void Close(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

#else

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

std::string Open(const std::string& file, void*& library, void*& entry) {
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here, and RTLD_LOCAL keeps
    // this library's symbols from later loads.
    library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        // A null dlerror still yields a non-empty failure text.
        return why != nullptr ? why : "?";
    }
    // A missing entry point is not an error here; entry stays null for the constructor to check.
    entry = ::dlsym(library, "EntryPointFunc");
    return {};
}

void Close(void* library) {
    ::dlclose(library);
}

#endif

} // namespace

Module::Module(const std::string& path) : path_(path) {
    // A private copy: loading the same file again would hand back the loaded image and its values.
    static std::atomic<unsigned> counter{0};
    const fs::path dir = fs::temp_directory_path() / "velmora-host";
    fs::create_directories(dir);
    // The copy is named process id, counter and file name, so loads within one process, and
    // concurrent processes, get distinct files; an existing file of that name is overwritten.
    copy_path_ = (dir / (std::to_string(ProcessId()) + "-" + std::to_string(counter++) + "-" +
                         fs::path(path).filename().string()))
                     .string();
    // The errors name the file asked for, not the private copy nobody asked about.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        throw std::runtime_error("cannot load " + path + ": no such file");
    }
    fs::copy_file(path, copy_path_, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        throw std::runtime_error("cannot load " + path + ": " + ec.message());
    }
    std::string why = Open(copy_path_, library_, entry_);
    // A message beginning with the copy's path and ": " has that prefix removed.
    if (why.starts_with(copy_path_ + ": ")) {
        why.erase(0, copy_path_.size() + 2);
    }
    if (!why.empty()) {
        fs::remove(copy_path_);
        throw std::runtime_error("cannot load " + path + ": " + why);
    }
    // The library is already open, so it is closed and the copy removed before throwing.
    if (entry_ == nullptr) {
        Close(library_);
        fs::remove(copy_path_);
        throw std::runtime_error(path + " has no EntryPointFunc");
    }
}

Module::~Module() {
    Close(library_);
    std::error_code ignored;
    // Removal errors are ignored so the destructor never throws.
    fs::remove(copy_path_, ignored);
}

} // namespace host
