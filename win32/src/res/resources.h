// The resource loader's internal interface: registered .res images per module, lookups, and the
// UTF-16/UTF-8 helpers the loaders share.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace w32::res {

// A value read from resource bytes at any alignment (resource data is little-endian, as is this
// machine).
template <class T>
T Load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One resource of a registered .res image. The data stays in the image (no copy).
struct Entry {
    HMODULE module = nullptr;
    bool typeIsId = true;
    WORD typeId = 0;
    std::u16string typeName;  // upper case
    bool nameIsId = true;
    WORD nameId = 0;
    std::u16string nameName;  // upper case
    WORD language = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// Parses a compiled .res image and adds its resources to `module`. The whole image is refused
// (nothing registered, false) when any header is malformed or any entry runs past the end.
bool RegisterImage(HMODULE module, const unsigned char* data, size_t size);
// Forgets every resource of `module` (tests use it for made-up modules).
void UnregisterModule(HMODULE module);

// A resource by type and name (ids, "#123" strings or names, compared without case); null when absent.
// `language` 0xFFFF means any language.
const Entry* Find(HMODULE module, LPCSTR type, LPCSTR name, WORD language = 0xFFFF);
// The resource whose data contains `p`, or null.
const Entry* FindByAddress(const void* p);
// The module a pointer into a resource belongs to, for HRSRC validation.
bool IsEntry(const void* p);

// The platform library's own module (libwin32.so), which carries the standard icons and cursors.
HMODULE PlatformModule();
// The platform module "winhlp32.exe": a module without a file whose only resources are the hand
// cursor (cursor 106) taken from the platform's resources.
HMODULE Winhlp32Module();

// Text helpers.
std::string Utf16ToUtf8(const char16_t* s, size_t n);
std::u16string Utf8ToUtf16(const char* s, size_t n);
// Reads a zero-terminated UTF-16 string or an 0xFFFF ordinal at `p` (within [p, end)); advances
// `p` past it. Returns false when it runs past `end`.
struct SzOrOrd {
    bool isOrd = false;
    WORD ord = 0;
    std::u16string str;
};
bool ReadSzOrOrd(const BYTE*& p, const BYTE* end, SzOrOrd& out);

}  // namespace w32::res
