// Work that waits until the message loop has nothing to do. A module adds its hook once, from a
// static object at start-up, so the loop needs to know none of them: each time GetMessageA or
// WaitMessage is about to block with no message waiting and no timer due, every hook runs, in
// the order they were added. Add hooks only at start-up or from the thread that runs the loop:
// the list is read without a lock.
#pragma once

namespace w32 {

using IdleHook = void (*)();

void AddIdleHook(IdleHook hook);
void RunIdleHooks();

}  // namespace w32
