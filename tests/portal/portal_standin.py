#!/usr/bin/python3
"""A stand-in for the desktop portal's GlobalShortcuts interface on a private
session bus, for tests. It records what the client asks in a JSON-lines log
and, on request, sends the Activated signal.

  portal_standin.py LOG [--refuse | --bad-results | --odd-results]
  portal_standin.py activate SHORTCUT_ID [SESSION]   (emits Activated)
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
CONTROL = "org.example.PortalStandIn"


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, log, mode):
        super().__init__(bus, PATH)
        self.bus, self.log, self.mode = bus, log, mode
        self.sessions = []
        self.keep = []

    def record(self, **entry):
        with open(self.log, "a") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def request_path(self, sender, token):
        return "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)

    def answer(self, path, response, results):
        request = Request(self.bus, path)
        self.keep.append(request)
        # After the method's reply, as a real portal does.
        GLib.timeout_add(20, lambda: request.Response(dbus.UInt32(response), results) and False)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface == IFACE and prop == "version":
            return dbus.UInt32(1, variant_level=1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(IFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        token = str(options.get("handle_token", "t"))
        session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"),
                                        str(options.get("session_handle_token", "s")))
        self.sessions.append(session)
        self.keep.append(Session(self.bus, session))
        self.record(call="CreateSession", options={k: str(v) for k, v in options.items()})
        path = self.request_path(sender, token)
        if self.mode == "--bad-results":
            self.answer(path, 0, {"session_handle": dbus.UInt32(7, variant_level=1)})
        else:
            self.answer(path, 0, {"session_handle": dbus.String(session, variant_level=1)})
        return dbus.ObjectPath(path)

    @dbus.service.method(IFACE, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        listed = [{"id": str(i), "description": str(p.get("description", "")),
                   "preferred_trigger": str(p.get("preferred_trigger", ""))}
                  for i, p in shortcuts]
        self.record(call="BindShortcuts", session=str(session), shortcuts=listed)
        path = self.request_path(sender, str(options.get("handle_token", "t")))
        if self.mode == "--refuse":
            self.answer(path, 1, {})
        elif self.mode == "--odd-results":
            # Granted, but the list in other shapes: (su) entries, then a
            # trigger text that is no string.
            self.binds = getattr(self, "binds", 0) + 1
            if self.binds % 2:
                odd = dbus.Array([dbus.Struct((s["id"], dbus.UInt32(5))) for s in listed],
                                 signature="(su)", variant_level=1)
            else:
                odd = dbus.Array([dbus.Struct((s["id"], {"trigger_description":
                                                         dbus.UInt32(5, variant_level=1)}))
                                  for s in listed], signature="(sa{sv})", variant_level=1)
            self.answer(path, 0, {"shortcuts": odd})
        else:
            bound = dbus.Array([dbus.Struct((s["id"], {"trigger_description":
                                                       dbus.String(s["preferred_trigger"], variant_level=1)}))
                                for s in listed], signature="(sa{sv})")
            self.answer(path, 0, {"shortcuts": dbus.Array(bound, signature="(sa{sv})", variant_level=1)})
        return dbus.ObjectPath(path)

    @dbus.service.signal(IFACE, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="b")
    def Activate(self, shortcut_id, session):
        if not session:
            if not self.sessions:
                return False
            session = self.sessions[-1]
        self.Activated(dbus.ObjectPath(session), shortcut_id, dbus.UInt64(1), {})
        return True


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if sys.argv[1] == "activate":
        proxy = bus.get_object(BUS_NAME, PATH)
        session = sys.argv[3] if len(sys.argv) > 3 else ""
        ok = proxy.Activate(sys.argv[2], session, dbus_interface=CONTROL)
        sys.exit(0 if ok else 1)
    portal = Portal(bus, sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "")
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
