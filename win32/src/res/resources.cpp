// The resource loader: compiled .res images registered per module, and the lookups over them.
//
// A .res image is a sequence of entries, each a header (data size, header size, type and name as
// an ordinal or a UTF-16 string, then version, flags, language) followed by the data, both padded
// to four bytes. The first entry is an empty one that marks the format. Images are parsed once when
// their module registers them; every offset is checked against the image's end, and an image with
// any bad entry is refused as a whole, so later lookups only touch memory that was validated.
#include "res/resources.h"
#include "base/ascii.h"

#include <dlfcn.h>

#include <cstring>
#include <list>
#include <mutex>

namespace w32::res {
namespace {

// Entries of all modules sit in one list guarded by the mutex. std::list keeps each Entry at a
// fixed address, which the HRSRC handles returned by FindResourceExA and the checks in IsEntry
// rely on.
struct Registry {
    std::mutex mutex;
    std::list<Entry> entries;
};

Registry& TheRegistry() {
    static Registry* r = new Registry;  // outlives every static destructor that may still look up
    return *r;
}

size_t Align4(size_t n) {
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    return (n + 3) & ~size_t(3);
}

// A type or name as the caller gives it.
struct Key {
    // Holds either an ordinal or an upper-cased UTF-16 name.
    bool isId = true;
    WORD id = 0;
    std::u16string name;
};

// Accepts three forms: an integer resource, "#digits" as an ordinal, or a string name. For
// example, "#12" gives id 12, while "#", "#1a" and "#70000" are refused.
bool MakeKey(LPCSTR s, Key& k) {
    if (!s) return false;
    if (IS_INTRESOURCE(s)) {
        k.isId = true;
        k.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(s));
        return true;
    }
    if (s[0] == '#') {
        unsigned long v = 0;
        const char* p = s + 1;
        if (!*p) return false;
        for (; *p; ++p) {
            if (*p < '0' || *p > '9') return false;
            v = v * 10 + unsigned(*p - '0');
            // The check runs per digit so the value cannot grow past a WORD before it is caught.
            if (v > 0xFFFF) return false;
        }
        k.isId = true;
        k.id = static_cast<WORD>(v);
        return true;
    }
    k.isId = false;
    // Names compare case-insensitively for ASCII because both the key and the stored names are
    // upper-cased.
    k.name = w32::AsciiUpper(Utf8ToUtf16(s, std::strlen(s)));
    return true;
}

bool Matches(bool isId, WORD id, const std::u16string& name, const Key& k) {
    // An ordinal never matches a string name, even one that spells the same number.
    return isId == k.isId && (isId ? id == k.id : name == k.name);
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* s, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as
            // four bytes.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // an unpaired surrogate
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const char* s, size_t n) {
    std::u16string out;
    out.reserve(n);
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    size_t i = 0;
    while (i < n) {
        uint32_t c = p[i];
        if (c < 0x80) {
            out += char16_t(c);
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes. A continuation byte, or 0xF8 and
        // above, used as a lead is invalid, and so is a sequence that would run past n.
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= n) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x1F for two-byte, 0x0F for three-byte and 0x07
        // for four-byte sequences.
        c &= (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms, values past U+10FFFF and encoded surrogates are rejected. On any failure
        // only the lead byte is consumed, so the following bytes are decoded again on their own;
        // C0 80, for example, yields two U+FFFD.
        if (!ok || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        // Values above U+FFFF are split into a surrogate pair.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += size_t(extra) + 1;
    }
    return out;
}

// A 0xFFFF marker introduces an ordinal in the next WORD; anything else is a NUL-terminated UTF-16
// string. p advances only on success, and no read passes end.
bool ReadSzOrOrd(const BYTE*& p, const BYTE* end, SzOrOrd& out) {
    out = SzOrOrd{};
    if (end - p < 2) return false;
    WORD first = Load<WORD>(p);
    if (first == 0xFFFF) {
        if (end - p < 4) return false;
        out.isOrd = true;
        out.ord = Load<WORD>(p + 2);
        p += 4;
        return true;
    }
    const BYTE* q = p;
    for (;;) {
        if (end - q < 2) return false;
        char16_t c = Load<char16_t>(q);
        q += 2;
        if (!c) break;
        out.str += c;
    }
    p = q;
    return true;
}

bool RegisterImage(HMODULE module, const unsigned char* data, size_t size) {
    if (!data || size < 32) return false;
    // The leading empty entry: data size 0, header size 32, type and name ordinal 0.
    if (Load<DWORD>(data) != 0 || Load<DWORD>(data + 4) != 32 || Load<WORD>(data + 8) != 0xFFFF ||
        Load<WORD>(data + 10) != 0 || Load<WORD>(data + 12) != 0xFFFF || Load<WORD>(data + 14) != 0)
        return false;
    std::list<Entry> parsed;
    size_t off = 32;
    while (off < size) {
        // Trailing padding of up to three bytes is tolerated.
        if (size - off < 8) {
            for (size_t i = off; i < size; ++i)
                if (data[i]) return false;
            break;
        }
        const BYTE* h = data + off;
        DWORD dataSize = Load<DWORD>(h);
        DWORD headerSize = Load<DWORD>(h + 4);
        // The minimum header is the two size DWORDs, two ordinal-form fields, and the 16 bytes of
        // data version, memory flags, language, version and characteristics. Headers must also be
        // DWORD-aligned in size.
        if (headerSize < 8 + 4 + 4 + 16 || headerSize > size - off || (headerSize & 3)) return false;
        // The check is written as subtraction so it cannot overflow.
        if (dataSize > size - off - headerSize) return false;
        const BYTE* p = h + 8;
        const BYTE* hend = h + headerSize;
        SzOrOrd type, name;
        if (!ReadSzOrOrd(p, hend, type) || !ReadSzOrOrd(p, hend, name)) return false;
        // Type and name are padded so the fixed fields start on a four-byte boundary.
        p = h + Align4(size_t(p - h));
        if (hend - p < 16) return false;
        Entry e;
        e.module = module;
        e.typeIsId = type.isOrd;
        e.typeId = type.ord;
        e.typeName = w32::AsciiUpper(type.str);
        e.nameIsId = name.isOrd;
        e.nameId = name.ord;
        e.nameName = w32::AsciiUpper(name.str);
        // The language is the WORD after the data version and memory flags.
        e.language = Load<WORD>(p + 6);
        // Entries point into the caller's image rather than copying it.
        e.data = h + headerSize;
        e.size = dataSize;
        // Empty entries (the marker repeated between concatenated images) carry nothing.
        if (!(e.typeIsId && e.typeId == 0)) parsed.push_back(std::move(e));
        size_t next = off + headerSize + Align4(dataSize);
        // This catches the offset wrapping around on huge sizes.
        if (next <= off) return false;
        off = next;
    }
    auto& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Entries are added only after the whole image has parsed, so a refused image adds nothing.
    r.entries.splice(r.entries.end(), parsed);
    return true;
}

void UnregisterModule(HMODULE module) {
    auto& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // HRSRC handles to removed entries no longer pass IsEntry.
    r.entries.remove_if([&](const Entry& e) { return e.module == module; });
}

const Entry* Find(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    Key t, n;
    if (!MakeKey(type, t) || !MakeKey(name, n)) return nullptr;
    // Requests against the help module are redirected to the platform module, but only for the
    // types allowed below.
    if (module && module == Winhlp32Module()) {
        // The help module carries only cursors: its group cursor 106 and the images it names.
        bool groupCursor = t.isId && t.id == 12 && n.isId && n.id == 106;
        bool cursorImage = t.isId && t.id == 1;
        if (!groupCursor && !cursorImage) return nullptr;
        module = PlatformModule();
    }
    auto& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const Entry* any = nullptr;
    for (const Entry& e : r.entries) {
        if (e.module != module) continue;
        if (!Matches(e.typeIsId, e.typeId, e.typeName, t) || !Matches(e.nameIsId, e.nameId, e.nameName, n))
            continue;
        // A language of 0xFFFF takes the first match in registration order. Otherwise an exact
        // language match wins, and the first entry with the right type and name is the fallback.
        if (language == 0xFFFF || e.language == language) return &e;
        if (!any) any = &e;
    }
    return any;
}

const Entry* FindByAddress(const void* p) {
    auto* b = static_cast<const BYTE*>(p);
    auto& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries)
        if (b >= e.data && b < e.data + e.size) return &e;
    return nullptr;
}

// A handle is checked by pointer identity against live entries, so a stale or foreign HRSRC is
// refused before it is dereferenced.
bool IsEntry(const void* p) {
    auto& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries)
        if (&e == p) return true;
    return false;
}

HMODULE PlatformModule() {
    // The load base of the shared object containing this code serves as the platform module
    // handle. It is resolved once.
    static HMODULE base = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&PlatformModule), &info) && info.dli_fbase)
            return static_cast<HMODULE>(info.dli_fbase);
        return HMODULE(nullptr);
    }();
    return base;
}

}  // namespace w32::res

using w32::res::Entry;

extern "C" void W32RegisterResources(const void* module, const unsigned char* data, unsigned long size) {
    Dl_info info{};
    // Any address inside a module maps to that module's load base, which is the HMODULE its
    // entries are filed under. A refused image is dropped without any report.
    if (!module || !dladdr(module, &info) || !info.dli_fbase) return;
    w32::res::RegisterImage(static_cast<HMODULE>(info.dli_fbase), data, size);
}

static HMODULE ResolveModule(HMODULE h) {
    // A null module means the main program.
    return h ? h : GetModuleHandleA(nullptr);
}

HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
    if (!lpType || !lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Entry* e = w32::res::Find(ResolveModule(hModule), lpType, lpName, wLanguage);
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<Entry*>(e));
}

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    // The two APIs take type and name in opposite order. 0xFFFF asks Find for any language.
    return FindResourceExA(hModule, lpType, lpName, 0xFFFF);
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
    if (!hResInfo || !w32::res::IsEntry(hResInfo)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    auto* e = reinterpret_cast<const Entry*>(hResInfo);
    // A zero-length resource still gets a handle: the address just past its header.
    return const_cast<BYTE*>(e->data);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) {
    // Resource handles from LoadResource are already data pointers.
    return hResData;
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
    if (!hResInfo || !w32::res::IsEntry(hResInfo)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return reinterpret_cast<const Entry*>(hResInfo)->size;
}

BOOL WINAPI FreeResource(HGLOBAL) {
    // Resource data lives in the registered image, so there is nothing to free.
    return FALSE;
}

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax <= 0) return 0;
    lpBuffer[0] = 0;
    // Strings are stored in blocks of 16: block uID/16 + 1 holds index uID mod 16. For example,
    // uID 35 is in block 3 at index 3.
    const Entry* e = w32::res::Find(ResolveModule(hInstance), RT_STRING, MAKEINTRESOURCEA((uID >> 4) + 1));
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const BYTE* p = e->data;
    const BYTE* end = e->data + e->size;
    unsigned index = uID & 15;
    for (unsigned i = 0;; ++i) {
        if (end - p < 2) return 0;  // a table cut short: the string does not exist
        WORD len;
        std::memcpy(&len, p, 2);
        p += 2;
        // Each string is a WORD length in UTF-16 units followed by that many units, with no
        // terminator.
        if (size_t(end - p) < size_t(len) * 2) return 0;
        if (i == index) {
            // An empty slot returns 0, with the buffer already emptied.
            if (len == 0) return 0;
            std::u16string w(len, u'\0');
            std::memcpy(w.data(), p, size_t(len) * 2);
            std::string s = w32::res::Utf16ToUtf8(w.data(), w.size());
            size_t n = s.size();
            // One byte is kept for the terminator. The count returned is in bytes, not characters.
            size_t room = size_t(cchBufferMax) - 1;
            if (n > room) {
                n = room;
                // Never split a UTF-8 sequence: back up to the start of the cut character.
                while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
            }
            std::memcpy(lpBuffer, s.data(), n);
            lpBuffer[n] = 0;
            return static_cast<int>(n);
        }
        p += size_t(len) * 2;
    }
}
