// Shared libraries that only some runs need (fontconfig, for faces outside our packages), opened
// on first use instead of at start, where every linked library costs loading time and resident
// pages.
#pragma once

#include <dlfcn.h>

namespace w32 {

class LazyLibrary {
public:
    // `soname` is the library's run-time name ("libpng16.so.16").
    explicit LazyLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    explicit operator bool() const { return handle_ != nullptr; }
    // Sets fn to the named function; false (and fn null) when the library or the name is missing.
    template <typename Fn>
    bool Get(Fn& fn, const char* name) const {
        fn = handle_ ? reinterpret_cast<Fn>(dlsym(handle_, name)) : nullptr;
        return fn != nullptr;
    }

private:
    void* handle_;  // kept open for the life of the process
};

}  // namespace w32
