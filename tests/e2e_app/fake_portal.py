#!/usr/bin/env python3
"""A stand-in desktop portal for the end-to-end tests: org.freedesktop.portal.Screenshot on the
session bus of $DBUS_SESSION_BUS_ADDRESS.

    fake_portal.py MODE PICTURE.png OUTDIR LOG

MODE "ok": every Screenshot call copies PICTURE.png to a new file in OUTDIR and answers with its
file:// URI. MODE "deny": every call is answered with response 1 (the user declined).
The Response signal is sent before the method's reply, so a caller that subscribes only after the
reply misses it. Each call is written to LOG as one line: "call interactive=<0|1> token=<t>
handle=<path> file=<path or ->"; "ready" is written once the portal's name is owned.
"""
import shutil
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, mode, picture, outdir, log):
        super().__init__(bus, PATH)
        self.mode, self.picture, self.outdir, self.log = mode, picture, outdir, log
        self.count = 0

    def note(self, line):
        with open(self.log, "a") as f:
            f.write(line + "\n")

    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def Screenshot(self, parent_window, options, sender):
        token = str(options.get("handle_token", "none"))
        interactive = 1 if bool(options.get("interactive", False)) else 0
        handle = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        request = Request(self.connection, handle)
        if self.mode == "ok":
            self.count += 1
            path = "%s/screenshot-%d.png" % (self.outdir, self.count)
            shutil.copyfile(self.picture, path)
            request.Response(dbus.UInt32(0), dbus.Dictionary({"uri": "file://" + path}, signature="sv"))
        else:
            path = "-"
            request.Response(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        request.remove_from_connection()
        self.note("call interactive=%d token=%s handle=%s file=%s" % (interactive, token, handle, path))
        return dbus.ObjectPath(handle)


def main():
    mode, picture, outdir, log = sys.argv[1:5]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, mode, picture, outdir, log)
    name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)
    portal.note("ready")
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
