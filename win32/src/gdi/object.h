// The GDI object table. Every pen, brush, font, bitmap, region, icon and DC lives here behind a
// handle that carries a generation, so a stale or forged handle is refused instead of followed.
// Live objects are counted by kind, so a test can prove that a block of drawing leaked nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace w32::gdi {

enum class Kind : uint8_t { None = 0, DC, Pen, Brush, Font, Bitmap, Region, Icon, Palette, Count };

struct Object {
    virtual ~Object() = default;
    Kind kind = Kind::None;
    bool stock = false;  // stock objects ignore DeleteObject
    int selections = 0;  // DCs this object is selected into; DeleteObject fails while non-zero
};

// Takes ownership and returns the new handle (never null for a non-null object).
HGDIOBJ Insert(std::unique_ptr<Object> obj);
// The object behind a handle, or null when the handle is invalid, deleted or of another kind.
Object* Lookup(HGDIOBJ h);
template <class T>
T* Lookup(HGDIOBJ h) {
    Object* o = Lookup(h);
    return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}
// Destroys the object; false for an invalid handle.
bool Erase(HGDIOBJ h);
size_t LiveCount(Kind k);

}  // namespace w32::gdi
