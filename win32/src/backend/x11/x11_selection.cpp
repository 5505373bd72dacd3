// The selections of the X11 driver: CLIPBOARD (copy and paste) and PRIMARY (the current selection).
//
// As owner the driver keeps the text and answers other clients' requests (TARGETS, UTF8_STRING,
// STRING, TEXT, TIMESTAMP, MULTIPLE) from its unmapped helper window. As reader it asks the owner
// for UTF8_STRING (STRING as a fallback) and waits a bounded time for the answer, dispatching every
// other event meanwhile. Text is short: transfers that need INCR are refused. At exit a running
// clipboard manager is asked to keep the clipboard (SAVE_TARGETS), since X text dies with its owner.
#include "backend/x11/x11_backend.h"
#include "backend/x11/x11_convert.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <vector>

namespace w32::x11 {
namespace {

constexpr int kClipboard = 0, kPrimary = 1;
constexpr int kReadTimeoutMs = 1000;
constexpr int kHandOffTimeoutMs = 1000;

}  // namespace

int X11Backend::SelectionIndex(Atom selection) const {
    if (selection == atoms_.CLIPBOARD) return kClipboard;
    if (selection == XA_PRIMARY) return kPrimary;
    return -1;
}

void X11Backend::SetClipboardText(const std::string& utf8, bool primary) {
    if (lost_) return;
    const int which = primary ? kPrimary : kClipboard;
    const Atom selection = primary ? XA_PRIMARY : atoms_.CLIPBOARD;
    Time t = ServerTime();
    XSetSelectionOwner(dpy_, selection, helper_, t);
    if (XGetSelectionOwner(dpy_, selection) != helper_) {
        // Our last event may be older than the current owner's claim: try again with the time now.
        t = ServerTime(true);
        XSetSelectionOwner(dpy_, selection, helper_, t);
    }
    if (XGetSelectionOwner(dpy_, selection) != helper_) {
        std::fprintf(stderr, "tintora: could not take the %s selection\n", primary ? "PRIMARY" : "CLIPBOARD");
        selOwned_[which] = false;
        return;
    }
    selText_[which] = utf8;
    selOwned_[which] = true;
    selTime_[which] = t;
}

bool X11Backend::GetClipboardText(std::string& utf8, bool primary) {
    utf8.clear();
    if (lost_) return false;
    const int which = primary ? kPrimary : kClipboard;
    const Atom selection = primary ? XA_PRIMARY : atoms_.CLIPBOARD;
    const Window owner = XGetSelectionOwner(dpy_, selection);
    if (owner == None) return false;
    if (owner == helper_ && selOwned_[which]) {
        utf8 = selText_[which];
        return true;
    }
    if (ReadSelection(selection, atoms_.UTF8_STRING, utf8)) return true;
    std::string latin1;
    if (ReadSelection(selection, XA_STRING, latin1)) {
        utf8 = Latin1ToUtf8(latin1);
        return true;
    }
    return false;
}

bool X11Backend::ReadSelection(Atom selection, Atom target, std::string& out) {
    const Atom prop = atoms_._TINTORA_SELECTION;
    XDeleteProperty(dpy_, helper_, prop);
    XConvertSelection(dpy_, selection, target, prop, helper_, ServerTime());
    XEvent ev;
    const Window helper = helper_;
    if (!WaitForEvent(
            [helper, selection](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == helper &&
                       e.xselection.selection == selection;
            },
            ev, kReadTimeoutMs))
        return false;
    if (ev.xselection.property == None) return false;  // the owner cannot give this target

    bool result = false;
    {
        const XProperty p(dpy_, helper_, prop, 0x1000000, AnyPropertyType, true);
        if (p.read && p.type == atoms_.INCR) {
            std::fprintf(stderr, "tintora: the clipboard text is too large to paste\n");
        } else if (p.read && p.data && p.format == 8) {
            out.assign(reinterpret_cast<const char*>(p.data.get()), p.count);
            result = true;
        }
    }
    XDeleteProperty(dpy_, helper_, prop);
    return result;
}

// Writes the selection `which` to `property` of `requestor` as `target`. False when the target is
// not one we give (or the text is too large for one request).
bool X11Backend::ConvertSelection(int which, Window requestor, Atom target, Atom property) {
    const std::string& text = selText_[which];
    if (target == atoms_.TARGETS) {
        const Atom targets[] = {atoms_.TARGETS, atoms_.MULTIPLE, atoms_.TIMESTAMP,   atoms_.UTF8_STRING,
                                XA_STRING,      atoms_.TEXT,     atoms_.SAVE_TARGETS};
        XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets),
                        int(sizeof targets / sizeof targets[0]));
        return true;
    }
    if (target == atoms_.TIMESTAMP) {
        const long t = long(selTime_[which]);
        XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&t), 1);
        return true;
    }
    std::string data;
    Atom type = 0;
    if (target == atoms_.UTF8_STRING || target == atoms_.TEXT) {
        data = text;
        type = atoms_.UTF8_STRING;
    } else if (target == XA_STRING) {
        data = Utf8ToLatin1(text);
        type = XA_STRING;
    } else {
        return false;
    }
    // One request carries at most the server's maximum; larger text would need INCR.
    const long maxRequest =
        XExtendedMaxRequestSize(dpy_) ? XExtendedMaxRequestSize(dpy_) : XMaxRequestSize(dpy_);
    if (long(data.size()) > maxRequest * 4 - 64) return false;
    XChangeProperty(dpy_, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    return true;
}

void X11Backend::OnSelectionRequest(const XSelectionRequestEvent& req) {
    NoteTime(req.time);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    reply.xselection.property = None;

    const int which = SelectionIndex(req.selection);
    // Obsolete clients name no property: the target's name serves.
    const Atom property = req.property == None ? req.target : req.property;
    const bool ours =
        which >= 0 && req.owner == helper_ && selOwned_[which] &&
        (req.time == CurrentTime || selTime_[which] == CurrentTime || req.time >= selTime_[which]);
    if (ours) {
        if (req.target == atoms_.MULTIPLE) {
            // A list of (target, property) pairs; each one we cannot give is answered with None.
            if (req.property != None) {
                const XProperty p(dpy_, req.requestor, req.property, 1024, AnyPropertyType);
                if (p.read && p.data && p.format == 32) {
                    auto* pairs = reinterpret_cast<unsigned long*>(p.data.get());
                    for (unsigned long i = 0; i + 1 < p.count; i += 2)
                        if (pairs[i] == atoms_.MULTIPLE ||
                            !ConvertSelection(which, req.requestor, Atom(pairs[i]), Atom(pairs[i + 1])))
                            pairs[i + 1] = None;
                    XChangeProperty(dpy_, req.requestor, req.property, p.type, 32, PropModeReplace,
                                    p.data.get(), int(p.count));
                    reply.xselection.property = req.property;
                }
            }
        } else if (ConvertSelection(which, req.requestor, req.target, property)) {
            reply.xselection.property = property;
        }
    }
    XSendEvent(dpy_, req.requestor, False, NoEventMask, &reply);
    XFlush(dpy_);
}

void X11Backend::OnSelectionClear(const XSelectionClearEvent& ev) {
    const int which = SelectionIndex(ev.selection);
    if (which < 0 || ev.window != helper_) return;
    // Another client took the selection: our text is no longer it.
    selOwned_[which] = false;
    selText_[which].clear();
}

void X11Backend::HandOffClipboard() {
    if (lost_ || !selOwned_[kClipboard] || XGetSelectionOwner(dpy_, atoms_.CLIPBOARD) != helper_) return;
    if (XGetSelectionOwner(dpy_, atoms_.CLIPBOARD_MANAGER) == None) return;
    // The manager reads the targets listed in the property from us while we wait for its answer.
    const Atom save[] = {atoms_.UTF8_STRING, XA_STRING, atoms_.TEXT};
    const Atom prop = atoms_._TINTORA_SELECTION;
    XChangeProperty(dpy_, helper_, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(save), 3);
    XConvertSelection(dpy_, atoms_.CLIPBOARD_MANAGER, atoms_.SAVE_TARGETS, prop, helper_, ServerTime());
    XEvent ev;
    const Window helper = helper_;
    const Atom manager = atoms_.CLIPBOARD_MANAGER;
    WaitForEvent(
        [helper, manager](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == helper &&
                   e.xselection.selection == manager;
        },
        ev, kHandOffTimeoutMs);
}

}  // namespace w32::x11
