// The idle hooks of the message loop. Hooks are added at start-up (or by the thread that runs
// the loop) and only read afterwards, so the list needs no lock and running it copies nothing.
#include "base/idle.h"

#include <cstddef>
#include <vector>

namespace w32 {
namespace {

// Made on first use: hooks are added from static objects of other files, in any order.
std::vector<IdleHook>& TheHooks() {
    static std::vector<IdleHook> hooks;
    return hooks;
}

}  // namespace

void AddIdleHook(IdleHook hook) {
    TheHooks().push_back(hook);
}

void RunIdleHooks() {
    const std::vector<IdleHook>& hooks = TheHooks();
    // By index: a hook may add another.
    for (std::size_t i = 0; i < hooks.size(); ++i) hooks[i]();
}

}  // namespace w32
