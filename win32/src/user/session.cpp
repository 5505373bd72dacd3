// The life of one display session: Reset destroys every window, timer, hook and queued message
// of the current backend so that the next one starts clean (tests run many cases per process).
#include "user/user_internal.h"

namespace w32::user {

void ClearQueues();
void ClearInput();
void ResetState();

void SetSystemKeyUp(UINT vk) {
    S().keyState[vk & 0xFF] &= ~0x80;
    S().asyncKeys[vk & 0xFF] &= ~0x80;
}

void ResetSession() {
    DestroyAll();
    ClearQueues();
    ClearInput();
    ResetClipboard();
    for (auto& h : S().hooks) h->removed = true;
    ResetState();
}

}  // namespace w32::user
