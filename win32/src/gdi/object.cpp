// The GDI handle table. A handle packs a slot index (low 21 bits, plus one so that no handle is
// null) and the slot's generation (next 11 bits, never 0), so every handle value lies above 0xFFFF
// and can never be mistaken for a small integer such as (HBRUSH)(COLOR_BTNFACE + 1). A slot's
// generation advances when its object is erased, which turns every old copy of the handle stale.
// Stock objects are not counted: they are made once on first use and never freed, so counting
// them would make a first GetStockObject look like a leak. The flag may be set after insertion
// (the window manager marks its system-colour brushes so), hence the count is taken by a scan.
#include "gdi/object.h"

#include <mutex>
#include <vector>

namespace w32::gdi {
namespace {

constexpr uint32_t kIndexBits = 21;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenMask = 0x7FF;

struct Slot {
    std::unique_ptr<Object> obj;
    uint32_t gen = 1;
};

struct Table {
    std::mutex mutex;
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
};

Table& TheTable() {
    static Table* t = new Table;  // never destroyed: static destructors may still delete objects
    return *t;
}

HGDIOBJ Encode(uint32_t index, uint32_t gen) {
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>((gen << kIndexBits) | (index + 1)));
}

// The slot of a live handle, or null. Caller holds the mutex.
Slot* Find(Table& t, HGDIOBJ h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v == 0 || v > 0xFFFFFFFFu) return nullptr;
    uint32_t index = (static_cast<uint32_t>(v) & kIndexMask);
    uint32_t gen = static_cast<uint32_t>(v) >> kIndexBits;
    if (index == 0) return nullptr;
    --index;
    if (index >= t.slots.size()) return nullptr;
    Slot& s = t.slots[index];
    if (!s.obj || s.gen != gen) return nullptr;
    return &s;
}

}  // namespace

HGDIOBJ Insert(std::unique_ptr<Object> obj) {
    if (!obj) return nullptr;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        if (t.slots.size() >= kIndexMask) return nullptr;  // 2 million live objects: refuse
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.obj = std::move(obj);
    return Encode(index, s.gen);
}

Object* Lookup(HGDIOBJ h) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    Slot* s = Find(t, h);
    return s ? s->obj.get() : nullptr;
}

bool Erase(HGDIOBJ h) {
    std::unique_ptr<Object> dead;
    {
        Table& t = TheTable();
        std::lock_guard lock(t.mutex);
        Slot* s = Find(t, h);
        if (!s) return false;
        dead = std::move(s->obj);
        s->gen = (s->gen + 1) & kGenMask;
        if (s->gen == 0) s->gen = 1;
        t.free.push_back(static_cast<uint32_t>(s - t.slots.data()));
    }
    // Destroyed outside the lock: an object's destructor may release handles of its own.
    dead.reset();
    return true;
}

size_t LiveCount(Kind k) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    size_t n = 0;
    for (const Slot& s : t.slots)
        if (s.obj && s.obj->kind == k && !s.obj->stock) ++n;
    return n;
}

}  // namespace w32::gdi
