// Owners for what Xlib hands over: memory to give back with XFree (or an extension's own free
// call), window properties, client-side images, and pictures in shared memory segments. Each frees
// what it holds exactly once, on every path out.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace w32::x11 {

template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};
// Memory from Xlib, freed with XFree, or with the call given (XRRFreeMonitors, ...).
template <class T, auto Free = XFree>
using XPtr = std::unique_ptr<T, FreeWith<Free>>;

struct DestroyImage {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
// An XImage with client-side data (XGetImage, XCreateImage): XDestroyImage frees both.
using XImagePtr = std::unique_ptr<XImage, DestroyImage>;

// A window property read from its start with XGetWindowProperty (and deleted with `remove`).
struct XProperty {
    XProperty(Display* dpy, Window window, Atom property, long length, Atom type, bool remove = false) {
        unsigned char* bytes = nullptr;
        read = XGetWindowProperty(dpy, window, property, 0, length, remove ? True : False, type, &this->type,
                                  &format, &count, &after, &bytes) == Success;
        data.reset(bytes);
    }
    // The items of a 32-bit property, which Xlib hands over as longs.
    const unsigned long* Longs() const { return reinterpret_cast<const unsigned long*>(data.get()); }

    bool read = false;  // the request succeeded; `data` is null when the property does not exist
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    XPtr<unsigned char> data;
};

// A picture in a System V shared memory segment that the X server reads straight from (MIT-SHM):
// the XImage, the segment, this process's mapping and the server's attachment, made and released
// together. The segment is marked for removal as soon as both sides hold it, so it goes away with
// the last detach, even after a crash.
class ShmImage {
public:
    ShmImage() = default;
    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;
    ~ShmImage() { Reset(); }

    // A width x height image of the visual, attached to the server; with `nativeOnly`, only one
    // whose rows are unpadded 0x00RRGGBB words. False, and empty, when any step fails.
    bool Create(Display* dpy, Visual* visual, int depth, int width, int height, bool nativeOnly);
    // The server detaches, then everything is freed; empty afterwards.
    void Reset();
    // The connection is gone (or the server never attached): frees what lives in this process only.
    void Abandon();

    XImage* Image() const { return image_; }
    char* Data() const { return image_ ? info_.shmaddr : nullptr; }
    ShmSeg Segment() const { return info_.shmseg; }

    bool pending = false;  // a put is in flight: the server may still read the segment

private:
    Display* dpy_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
};

}  // namespace w32::x11
