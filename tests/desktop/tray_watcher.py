# A stand-in tray for the desktop tests, on the session bus it is given: a StatusNotifierWatcher
# that says a tray host is there, keeps the items that register (dropping one whose bus name goes)
# and counts registrations; and, reading JSON requests on stdin, the panel's side of the protocol:
# an item's properties, its menu over com.canonical.dbusmenu, clicks and chosen menu items. Each
# request gets one JSON line {"ok": value} or {"error": text}; "ready" is printed once it runs.
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
items = {}  # "service/path" -> (bus name, path)
registrations = 0


def entry_of(sender, service):
    if service.startswith("/"):
        return sender, service
    return service, "/StatusNotifierItem"


def on_call(connection, sender, path, interface, method, parameters, invocation):
    global registrations
    if method == "RegisterStatusNotifierItem":
        name, item_path = entry_of(sender, parameters.unpack()[0])
        key = name + item_path
        items[key] = (name, item_path)
        registrations += 1
        invocation.return_value(None)
        connection.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierItemRegistered",
                               GLib.Variant("(s)", (key,)))
    elif method == "RegisterStatusNotifierHost":
        invocation.return_value(None)
    else:
        invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def on_get(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", sorted(items))
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    if name == "ProtocolVersion":
        return GLib.Variant("i", 0)
    return None


def on_owner_changed(connection, sender, path, interface, signal, parameters):
    name, _old, new = parameters.unpack()
    if new:
        return
    for key, (bus_name, _path) in list(items.items()):
        if bus_name == name:
            del items[key]


def call(entry, interface, method, args=None, reply=None, path=None):
    name, item_path = items[entry]
    result = bus.call_sync(name, path or item_path, interface, method, args,
                           GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE, 10000, None)
    return result.unpack() if result is not None else None


def prop(entry, interface, name, path=None):
    return call(entry, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (interface, name)), "(v)",
                path)[0]


def menu_items(entry):
    menu_path = prop(entry, ITEM, "Menu")
    _revision, (_id, _props, children) = call(entry, MENU, "GetLayout", GLib.Variant("(iias)", (0, -1, [])),
                                              "(u(ia{sv}av))", menu_path)
    return menu_path, [{"id": child[0], "label": child[1].get("label")} for child in children]


def item_property(entry, name):
    value = prop(entry, ITEM, name)
    if name == "IconPixmap":
        return [[w, h, len(data)] for w, h, data in value]
    if name == "ToolTip":
        return {"icon": value[0], "title": value[2], "description": value[3]}
    return value


def desktop_entry(path):
    """What a desktop reads from an autostart entry: its program and arguments, and Hidden."""
    keys = GLib.KeyFile()
    keys.load_from_file(path, GLib.KeyFileFlags.NONE)
    exec_line = keys.get_string("Desktop Entry", "Exec").replace("%%", "%")
    try:
        hidden = keys.get_boolean("Desktop Entry", "Hidden")
    except GLib.Error:
        hidden = False
    return {"argv": GLib.shell_parse_argv(exec_line)[1], "hidden": hidden,
            "name": keys.get_string("Desktop Entry", "Name"), "type": keys.get_string("Desktop Entry", "Type")}


def answer(request):
    op = request["op"]
    if op == "items":
        return sorted(items)
    if op == "registrations":
        return registrations
    if op == "property":
        return item_property(request["entry"], request["name"])
    if op == "menu":
        menu_path, listed = menu_items(request["entry"])
        direction = prop(request["entry"], MENU, "TextDirection", menu_path)
        return {"direction": direction, "labels": [item["label"] for item in listed]}
    if op == "choose":
        menu_path, listed = menu_items(request["entry"])
        chosen = next(item["id"] for item in listed if item["label"] == request["label"])
        call(request["entry"], MENU, "Event", GLib.Variant("(isvu)", (chosen, "clicked", GLib.Variant("i", 0), 0)),
             None, menu_path)
        return chosen
    if op == "activate":
        call(request["entry"], ITEM, "Activate", GLib.Variant("(ii)", (0, 0)))
        return None
    if op == "pid":
        name = items[request["entry"]][0]
        return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), GLib.VariantType("(u)"),
                             Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    if op == "desktop_entry":
        return desktop_entry(request["path"])
    raise ValueError(f"unknown request {op}")


def on_request(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    try:
        reply = {"ok": answer(json.loads(line))}
    except Exception as error:  # noqa: BLE001 - every failure goes back to the test as text
        reply = {"error": f"{type(error).__name__}: {error}"}
    sys.stdout.write(json.dumps(reply) + "\n")
    sys.stdout.flush()
    return True


def on_name(connection, name):
    sys.stdout.write("ready\n")
    sys.stdout.flush()


def on_name_lost(connection, name):
    sys.stdout.write("name lost\n")
    sys.stdout.flush()
    loop.quit()


if __name__ == "__main__":
    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_call, on_get, None)
    bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
                         None, Gio.DBusSignalFlags.NONE, on_owner_changed)
    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_name, on_name_lost)
    loop = GLib.MainLoop()
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN |
                      GLib.IOCondition.HUP, on_request)
    loop.run()
