// Tray icons as StatusNotifierItems: each icon has a connection of its own to the session bus, a
// well-known name, the item and its menu as objects, and is registered with the desktop's
// StatusNotifierWatcher (again whenever the watcher restarts). Closing the connection removes it.
#include <gio/gio.h>
#include <unistd.h>

#include <atomic>

#include "dbus_menu.h"
#include "varek/framework/tray.h"

namespace varek::framework {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
// Put before reasons that concern the bus, the watcher or its host. Failures to publish the
// objects or to take the icon's own name go out without it.
constexpr const char* kNoTray = "No tray is available on this desktop: ";

// GDBus checks incoming calls against this text before they reach on_item_method or
// on_item_property, so a member has to be listed here to be served, and the type given for a
// property must match the variant built for it.
constexpr const char* kIntrospection = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <signal name="NewIconThemePath"><arg name="icon_theme_path" type="s"/></signal>
    <signal name="NewMenu"/>
  </interface>
</node>)XML";

// Parsed on first use and kept for the life of the process. The caller borrows the pointer and
// must not release it.
GDBusInterfaceInfo* interface_info() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node->interfaces[0];
}

// Takes the error over: it is freed here, so the caller must not use it afterwards. The fallback
// serves when GLib gave no error.
std::string take_message(GError* error, const char* fallback) {
  std::string message = error ? error->message : fallback;
  if (error) g_error_free(error);
  return message;
}

// The length is passed, so a zero byte inside the text makes it invalid too, rather than ending
// the check early.
bool is_utf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// GVariant strings must be UTF-8. Invalid bytes become replacement characters, so a bad title
// still shows instead of failing the property read.
std::string valid_utf8(const std::string& text) {
  if (is_utf8(text)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

// Pixels as the item protocol wants them: ARGB, 32 bits per pixel in network byte order.
GVariant* pixmaps(const std::vector<RgbaImage>& images) {
  // The builder has its full type from the start, so an empty list still gives a well-typed empty
  // array, as the overlay and attention icons need.
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const auto& image : images) {
    // Reordered byte by byte, so the host's byte order plays no part: the RGBA bytes 10 20 30 FF
    // become FF 10 20 30. The loop bound stops before an incomplete last pixel.
    Bytes argb(image.rgba.size());
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
      argb[i] = image.rgba[i + 3];
      argb[i + 1] = image.rgba[i];
      argb[i + 2] = image.rgba[i + 1];
      argb[i + 3] = image.rgba[i + 2];
    }
    // The array copies the pixels, so argb may go at the end of the round. "@ay" below hands the
    // array over to the builder.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&builder, "(ii@ay)", static_cast<gint32>(image.width), static_cast<gint32>(image.height), bytes);
  }
  return g_variant_builder_end(&builder);
}

// Owned by the Placement while the icon is being set up, then by the StatusNotifierIcon. Bus
// callbacks hold weak pointers and lock them for the length of one call, so dropping the owner is
// enough to take the icon down.
struct ItemState {
  TrayIconOptions options;
  TrayEvents events;
  GDBusConnection* connection = nullptr;
  // Set in publish and kept, because a restarted watcher has to be given the same name again.
  std::string bus_name;
  std::unique_ptr<DbusMenu> menu;
  // Zero means not registered, here and in watcher_signal. The destructor relies on that to undo a
  // placement that failed at whichever step.
  guint registration = 0;
  guint watcher_signal = 0;

  // The order matters: the subscription, the item and the menu are all taken down while the
  // connection still exists. The menu is reset by hand because members are destroyed after this
  // body, when the connection has already been released.
  ~ItemState() {
    if (watcher_signal) g_dbus_connection_signal_unsubscribe(connection, watcher_signal);
    if (registration) g_dbus_connection_unregister_object(connection, registration);
    menu.reset();
    if (connection) {
      // Closing drops the name, which takes the icon off every panel.
      g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
      g_object_unref(connection);
    }
  }

  // Sent to every listener, without a destination. NewToolTip carries no value: a panel reads the
  // property again, so the new value must be in options before this is called.
  void signal(const char* name, GVariant* parameters = nullptr) {
    g_dbus_connection_emit_signal(connection, nullptr, kItemPath, kItemInterface, name, parameters, nullptr);
  }
};

void on_item_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer data) {
  auto state = static_cast<std::weak_ptr<ItemState>*>(data)->lock();
  // Answered before the handler runs, so the panel does not wait for what a click sets off. Scroll
  // and ContextMenu get the same empty answer and raise no event.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (!state || !state->events.clicked) return;
  std::string_view name = method;
  // Panels that draw the menu themselves read it over the bus, so ContextMenu needs nothing here.
  if (name == "Activate") state->events.clicked(TrayButton::left);
  if (name == "SecondaryActivate") state->events.clicked(TrayButton::middle);
}

GVariant* on_item_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                           GError** error, gpointer data) {
  auto state = static_cast<std::weak_ptr<ItemState>*>(data)->lock();
  // A read can still arrive while the icon is being taken down. GDBus needs an error set whenever
  // the answer is null.
  if (!state) {
    g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "the tray icon is gone");
    return nullptr;
  }
  // Read from the live options on each request, which is how a tooltip changed later reaches the
  // panel.
  const auto& o = state->options;
  std::string_view name = property;
  // Gives the reference below something lasting to bind to when there is no image, without copying
  // the pixels in the other case.
  static const std::vector<RgbaImage> none;
  const auto& images = o.image ? o.image->pixmaps : none;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(valid_utf8(o.id).c_str());
  if (name == "Title") return g_variant_new_string(valid_utf8(o.title).c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  // A folder whose name is not UTF-8 cannot travel on the bus; panels then take the pixels.
  bool named = o.image && is_utf8(o.image->theme_folder.string()) && is_utf8(o.image->name);
  if (name == "IconThemePath") return g_variant_new_string(named ? o.image->theme_folder.c_str() : "");
  if (name == "IconName") return g_variant_new_string(named ? o.image->name.c_str() : "");
  if (name == "IconPixmap") return pixmaps(images);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return pixmaps({});
  if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  // The fields are icon name, icon pixels, title and text. The tooltip goes in as the title and
  // the rest stays empty.
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", "", pixmaps({}), valid_utf8(o.tooltip).c_str(), "");
  }
  // Tells the panel that the item prefers its menu to an Activate call on a click.
  if (name == "ItemIsMenu") return g_variant_new_boolean(o.menu_on_left_click);
  if (name == "Menu") return g_variant_new_object_path(kMenuPath);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

const GDBusInterfaceVTable kItemVtable = {on_item_method, on_item_property, nullptr, {}};

// Holds the owning reference once the icon is placed, so destroying this object removes the icon.
class StatusNotifierIcon : public TrayIcon {
public:
  explicit StatusNotifierIcon(std::shared_ptr<ItemState> state) : state_(std::move(state)) {}

  void set_menu(std::vector<TrayMenuItem> items) override {
    // Copied first, since the next line moves the items away into the menu object that panels
    // read.
    state_->options.menu = items;
    state_->menu->set_items(std::move(items));
  }

  void set_tooltip(std::string tooltip) override {
    state_->options.tooltip = std::move(tooltip);
    state_->signal("NewToolTip");
  }

private:
  std::shared_ptr<ItemState> state_;
};

// One placement, step by step: connect, find the watcher and its host, publish, take the name,
// register. Any failure answers the reason and drops what was made.
struct Placement {
  // The placement's own reference. When it is deleted after a failure, ~ItemState removes whatever
  // had been published so far.
  std::shared_ptr<ItemState> state;
  // Called once, by fail or succeed, whichever ends the placement.
  TrayIconReady ready;

  // Deletes the placement, so a step must return straight after calling this or succeed and must
  // not touch its Placement again.
  void fail(const std::string& reason) {
    ready(make_error(reason));
    delete this;
  }
  void succeed() {
    // The icon takes a second reference to the state, so the state outlives the placement deleted
    // next.
    ready(std::unique_ptr<TrayIcon>(std::make_unique<StatusNotifierIcon>(state)));
    delete this;
  }

  // Sends one request and passes the outcome to the next step, which makes the placement a chain
  // with one call open at a time. A null reply type accepts any answer; otherwise an answer of
  // another type arrives as an error.
  void call(const char* bus, const char* path, const char* interface, const char* method, GVariant* parameters,
            const char* reply, void (*next)(Placement*, GVariant*, GError*)) {
    struct Step {
      Placement* placement;
      void (*next)(Placement*, GVariant*, GError*);
    };
    g_dbus_connection_call(
        state->connection, bus, path, interface, method, parameters, reply ? G_VARIANT_TYPE(reply) : nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // The value is released here after the step, but a non-null error belongs to the step,
          // which must free it. The step may have deleted the placement, so only the Step record
          // and the value are used afterwards.
          auto* step = static_cast<Step*>(data);
          GError* error = nullptr;
          GVariant* value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
          step->next(step->placement, value, error);
          if (value) g_variant_unref(value);
          delete step;
        },
        new Step{this, next});
  }
};

std::atomic<int> next_icon_number{1};

// With a new watcher: the icon is shown again once it has taken the registration.
void register_with_watcher(const std::shared_ptr<ItemState>& state) {
  // The call carries a weak pointer of its own on the heap, so an icon removed before the answer
  // comes is simply not found. The callback deletes that pointer on both paths.
  g_dbus_connection_call(
      state->connection, kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", state->bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* weak = static_cast<std::weak_ptr<ItemState>*>(data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) g_variant_unref(reply);
        auto state = weak->lock();
        delete weak;
        // Without a registration nothing is reported, so the page keeps the last state it was
        // told.
        if (error) {
          g_error_free(error);
          return;
        }
        if (state && state->events.shown) state->events.shown(true);
      },
      new std::weak_ptr<ItemState>(state));
}

void registered(Placement* p, GVariant*, GError* error) {
  if (error) return p->fail(kNoTray + take_message(error, "the StatusNotifierWatcher refused the icon"));
  // A watcher that restarts (a panel restart) forgets its icons: register again with the new one.
  // While there is none, nothing shows the icon, and the page is told so.
  std::weak_ptr<ItemState> weak = p->state;
  // Subscribed after the first registration has succeeded; the match on kWatcher keeps out owner
  // changes of other names. The weak pointer is freed by the last argument once the subscription
  // ends.
  p->state->watcher_signal = g_dbus_connection_signal_subscribe(
      p->state->connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
      kWatcher, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer data) {
        const gchar* owner = nullptr;
        // The three strings are name, old owner and new owner, and "&s" borrows the last from the
        // parameters. A watcher that quits gives an empty new owner and so shown(false); its
        // successor gives one such as ":1.80", which leads to a new registration and then
        // shown(true).
        g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &owner);
        auto state = static_cast<std::weak_ptr<ItemState>*>(data)->lock();
        if (!state) return;
        if (owner && *owner) {
          register_with_watcher(state);
        } else if (state->events.shown) {
          state->events.shown(false);
        }
      },
      new std::weak_ptr<ItemState>(weak), [](gpointer data) { delete static_cast<std::weak_ptr<ItemState>*>(data); });
  p->succeed();
}

void named(Placement* p, GVariant* reply, GError* error) {
  if (error) return p->fail(take_message(error, "the tray icon's bus name could not be taken"));
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  // The bus answers 1 when this connection became the owner. As the request does not queue, a name
  // held elsewhere is a final refusal, not a wait.
  if (answer != 1) return p->fail("the tray icon's bus name " + p->state->bus_name + " is taken");
  p->call(kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem", g_variant_new("(s)", p->state->bus_name.c_str()),
          nullptr, registered);
}

void publish(Placement* p) {
  // The order of the steps keeps a panel from finding a half-made icon: the menu and the item are
  // on the connection before the name is requested, and the watcher hears of the name last.
  auto& state = *p->state;
  std::weak_ptr<ItemState> weak = p->state;
  // The state owns the menu, so a shared pointer in this callback would form a cycle and
  // ~ItemState would not run.
  state.menu = std::make_unique<DbusMenu>(state.connection, kMenuPath, [weak](const std::string& item) {
    if (auto s = weak.lock(); s && s->events.menu_item) s->events.menu_item(item);
  });
  state.menu->set_items(state.options.menu);
  if (auto published = state.menu->publish(); !published) return p->fail(published.error_text());
  GError* error = nullptr;
  state.registration = g_dbus_connection_register_object(
      state.connection, kItemPath, interface_info(), &kItemVtable, new std::weak_ptr<ItemState>(weak),
      [](gpointer data) { delete static_cast<std::weak_ptr<ItemState>*>(data); }, &error);
  if (!state.registration) return p->fail(take_message(error, "the tray icon could not be published"));
  // The process id separates programs and the counter separates icons within one: process 4711
  // asks for org.kde.StatusNotifierItem-4711-1, then for the same name ending in -2.
  state.bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(next_icon_number++);
  p->call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", state.bus_name.c_str(), 4u /* DO_NOT_QUEUE */), "(u)", named);
}

void host_checked(Placement* p, GVariant* reply, GError* error) {
  // A watcher without this property still gets the icon; one that says it has no host does not.
  if (error) {
    g_error_free(error);
  } else {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // An answer that is not a boolean counts as having a host; a plain false is what stops the
    // placement.
    bool has_host = !g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(value);
    g_variant_unref(value);
    if (!has_host) return p->fail(std::string(kNoTray) + "the StatusNotifierWatcher has no tray host");
  }
  publish(p);
}

void watcher_checked(Placement* p, GVariant* reply, GError* error) {
  if (error) return p->fail(kNoTray + take_message(error, "the session bus did not answer"));
  // A gboolean, not a bool, because g_variant_get writes a full int through the pointer.
  gboolean present = FALSE;
  g_variant_get(reply, "(b)", &present);
  // The bus itself answers this question, so a missing watcher arrives as false and not as an
  // error.
  if (!present) return p->fail(std::string(kNoTray) + "there is no StatusNotifierWatcher on the session bus");
  p->call(kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
          g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), "(v)", host_checked);
}

class StatusNotifierTray : public Tray {
public:
  void create(TrayIconOptions options, TrayEvents events, TrayIconReady ready) override {
    // On the heap because it has to outlive this call; it lives until fail or succeed deletes it.
    auto* placement = new Placement{std::make_shared<ItemState>(), std::move(ready)};
    placement->state->options = std::move(options);
    placement->state->events = std::move(events);
    GError* error = nullptr;
    // The address is looked up to open a private connection. With the process's shared one,
    // closing it for a single icon would cut off its other users too.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // This failure calls ready before create returns; the later ones come through callbacks.
    if (!address) return placement->fail(kNoTray + take_message(error, "there is no session bus"));
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    g_dbus_connection_new_for_address(
        address, flags, nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Placement*>(data);
          GError* failure = nullptr;
          p->state->connection = g_dbus_connection_new_for_address_finish(result, &failure);
          if (!p->state->connection) return p->fail(kNoTray + take_message(failure, "the session bus is not reachable"));
          // By default GDBus ends the process when a message bus connection is lost. Losing the
          // tray must not do that.
          g_dbus_connection_set_exit_on_close(p->state->connection, FALSE);
          p->call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                  g_variant_new("(s)", kWatcher), "(b)", watcher_checked);
        },
        placement);
    g_free(address);
  }
};

}  // namespace

// Needs no bus yet: a desktop without a tray shows up through ready when create is called.
std::unique_ptr<Tray> status_notifier_tray() { return std::make_unique<StatusNotifierTray>(); }

}  // namespace varek::framework
