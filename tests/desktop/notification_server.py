# A stand-in desktop notification server for the desktop tests, speaking the freedesktop protocol on
# the session bus it is given (DBUS_SESSION_BUS_ADDRESS). It writes one JSON line per event ("ready",
# then each Notify call with the id it answered) and reads JSON lines of commands: {"click": ID}
# emits the default action and the close, {"refuse": N} refuses the next N notifications,
# {"capabilities": [...]} changes what it advertises, {"hang": true} keeps every later call
# unanswered (as a hung server does) until {"hang": false} answers them. Started by a test, it talks on its standard
# output and input; started by the bus on demand, through the files "events" and "control" (a FIFO)
# of the folder VAREK_NOTIFICATION_SERVER_DIR.
# Runs under Debian's own Python, which has PyGObject: /usr/bin/python3 notification_server.py CAPS
import json
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"


class Server:
    def __init__(self, capabilities):
        self.capabilities = capabilities
        self.last_id = 0
        self.refuse = 0
        self.connection = None
        self.hung = None  # the calls held while hanging, or None

    def tell(self, **event):
        events.write(json.dumps(event, ensure_ascii=False) + "\n")
        events.flush()

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        if self.hung is not None:
            self.hung.append((connection, sender, path, interface, method, parameters, invocation))
            self.tell(event="held", method=method)
            return
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "varek tests", "1.0", "1.2")))
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "Notify":
            app_name, replaces_id, icon, summary, body, actions, hints, timeout = parameters.unpack()
            if self.refuse > 0:
                self.refuse -= 1
                self.tell(event="refused", summary=summary)
                invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", "refused by the test")
                return
            if replaces_id:
                notification_id = replaces_id
            else:
                self.last_id += 1
                notification_id = self.last_id
            self.tell(event="notify", id=notification_id, app_name=app_name, replaces_id=replaces_id,
                      summary=summary, body=body, actions=list(actions), sender=sender)
            invocation.return_value(GLib.Variant("(u)", (notification_id,)))

    def on_command(self, channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        command = json.loads(line)
        if "click" in command:
            # A click on the notification itself, then the server closes it (reason 2: dismissed).
            self.connection.emit_signal(None, PATH, NAME, "ActionInvoked",
                                        GLib.Variant("(us)", (command["click"], "default")))
            self.connection.emit_signal(None, PATH, NAME, "NotificationClosed",
                                        GLib.Variant("(uu)", (command["click"], 2)))
            self.connection.flush_sync(None)
            self.tell(event="clicked", id=command["click"])
        if "refuse" in command:
            self.refuse = command["refuse"]
            self.tell(event="refusing", count=self.refuse)
        if "hang" in command:
            held, self.hung = self.hung or [], [] if command["hang"] else None
            self.tell(event="hanging" if command["hang"] else "answering")
            if not command["hang"]:
                for call in held:
                    self.on_call(*call)
        if "capabilities" in command:
            self.capabilities = command["capabilities"]
            self.tell(event="capabilities", capabilities=self.capabilities)
        return True


folder = os.environ.get("VAREK_NOTIFICATION_SERVER_DIR")
if folder:
    events = open(os.path.join(folder, "events"), "a", encoding="utf-8")
    # Read and write, so that the FIFO never reads as closed between two writers.
    control = os.open(os.path.join(folder, "control"), os.O_RDWR)
else:
    events = sys.stdout
    control = sys.stdin.fileno()

server = Server([c for c in sys.argv[1].split(",") if c] if len(sys.argv) > 1 else [])
loop = GLib.MainLoop()
info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)


def on_bus(connection, _name):
    server.connection = connection
    connection.register_object(PATH, info.interfaces[0], server.on_call, None, None)


def on_name(_connection, _name):
    server.tell(event="ready")


def on_lost(_connection, _name):
    server.tell(event="lost")
    loop.quit()


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_bus, on_name, on_lost)
channel = GLib.IOChannel.unix_new(control)
GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, server.on_command)
loop.run()
