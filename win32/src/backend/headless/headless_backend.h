// The headless driver: a virtual screen that composes a desktop picture and the presented images
// of the top-level windows in stacking order, an input queue, and a clock that follows real time
// until it is taken. Registered under "headless"; what is declared here are the controls that a
// test harness drives it with.
#pragma once

#include "backend/backend.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

namespace w32 {

class HeadlessBackend : public Backend {
public:
    ~HeadlessBackend() override;

    // The composed screen and the desktop picture under all windows, 0x00RRGGBB (0 outside).
    virtual uint32_t Pixel(int x, int y) = 0;
    virtual void SetDesktop(const std::vector<uint32_t>& rgbPixels, int width, int height) = 0;
    virtual void FillDesktop(uint32_t rgbPixel) = 0;

    // Input enters the event queue stamped with the current time, as the X11 driver queues what
    // the server sends. The pointer and the physical keyboard follow what the harness injects.
    virtual void Push(Event e) = 0;
    virtual void PlacePointer(int x, int y) = 0;  // clamped to the screen; queues nothing
    virtual void SetPhysicalKey(UINT vk, bool down) = 0;
    virtual bool GlobalKeysOn() const = 0;  // a low-level keyboard hook listens
    // The top-level that the (absent) window manager gave the keyboard focus, 0 for none.
    virtual uintptr_t FocusedTopLevel() const = 0;
    virtual void SetFocusedTopLevel(uintptr_t id) = 0;

    // The clock: real time until taken, then it moves only through SetNow.
    virtual void TakeClock() = 0;
    virtual bool ClockTaken() const = 0;
    virtual void SetNow(uint64_t ms) = 0;

    // Steps run one per idle point of a message loop (a Wait), in the order posted; RunIdleStep
    // runs the next one now, false when there is none.
    virtual void PostIdle(std::function<void()> step) = 0;
    virtual bool RunIdleStep() = 0;

    virtual unsigned LastBeep() const = 0;  // 0xFFFFFFFF before the first
};

std::unique_ptr<HeadlessBackend> CreateHeadlessBackend(int width = 1280, int height = 1024);

}  // namespace w32
