// The idle hooks of the message loop.
#include "base/idle.h"

#include <mutex>
#include <vector>

namespace w32 {
namespace {

struct Hooks {
    std::mutex mutex;
    std::vector<IdleHook> list;
};

// Made on first use: hooks are added from static objects of other files, in any order.
Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void AddIdleHook(IdleHook hook) {
    Hooks& h = TheHooks();
    std::lock_guard lock(h.mutex);
    h.list.push_back(hook);
}

void RunIdleHooks() {
    Hooks& h = TheHooks();
    std::vector<IdleHook> list;
    {
        std::lock_guard lock(h.mutex);
        list = h.list;
    }
    for (IdleHook hook : list) hook();
}

}  // namespace w32
