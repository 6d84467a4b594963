// Notifications through the freedesktop notification server (org.freedesktop.Notifications on the
// session bus): each call is answered asynchronously, with a time-out, and the server's click and
// close signals reach the handlers by notification id. Only signals of the name's current owner
// count (the proxy checks).
#include "desktop_notifications.h"

#include <gio/gio.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace varek::framework {
namespace {

constexpr const char* kBusName = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A server that does not answer fails the call after this time; the window goes on meanwhile.
constexpr int kCallTimeoutMs = 10000;
constexpr const char* kNoServer = "No notification server answers on the session bus: ";

std::string take_error(GError* error) {
  if (!error) return "unknown failure";
  g_dbus_error_strip_remote_error(error);
  std::string text = error->message ? error->message : "unknown failure";
  g_error_free(error);
  return text;
}

// D-Bus strings must be UTF-8; anything else is mended rather than refused.
std::string valid_utf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* mended = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = mended;
  g_free(mended);
  return out;
}

class DbusNotifications : public Notifications {
public:
  ~DbusNotifications() override {
    if (!proxy_) return;
    g_signal_handlers_disconnect_by_data(proxy_, this);
    g_object_unref(proxy_);
  }

  void capabilities(CapabilitiesReady ready) override {
    auto proxy = connect();
    if (!proxy) return ready(make_error(kNoServer + proxy.error_text()));
    call(*proxy, "GetCapabilities", nullptr, [ready = std::move(ready)](GVariant* reply, GError* error) {
      if (!reply) return ready(make_error(kNoServer + take_error(error)));
      std::vector<std::string> names;
      GVariantIter* iter = nullptr;
      const gchar* name = nullptr;
      g_variant_get(reply, "(as)", &iter);
      while (g_variant_iter_next(iter, "&s", &name)) names.emplace_back(name);
      g_variant_iter_free(iter);
      ready(std::move(names));
    });
  }

  void show(const Notification& notification, NotificationHandler on_click, NotificationShown shown) override {
    auto proxy = connect();
    if (!proxy) return shown(make_error(kNoServer + proxy.error_text()));
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    if (on_click) {
      // The default action is a click on the notification itself; servers show no label for it.
      g_variant_builder_add(&actions, "s", "default");
      g_variant_builder_add(&actions, "s", "");
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    std::string app_name = valid_utf8(notification.app_name);
    std::string summary = valid_utf8(notification.summary);
    std::string body = valid_utf8(notification.body);
    GVariant* arguments = g_variant_new("(susssasa{sv}i)", app_name.c_str(), notification.replaces_id, "",
                                        summary.c_str(), body.c_str(), &actions, &hints, -1);
    call(*proxy, "Notify", arguments,
         [this, alive = std::weak_ptr<int>(alive_), on_click = std::move(on_click), shown = std::move(shown)](
             GVariant* reply, GError* error) mutable {
           if (!reply) {
             bool missing = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                            g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
             return shown(make_error((missing ? kNoServer : "The notification server refused the notification: ") +
                                     take_error(error)));
           }
           guint32 id = 0;
           g_variant_get(reply, "(u)", &id);
           if (alive.expired()) return shown(id);
           {
             std::lock_guard lock(mutex_);
             if (on_click) {
               handlers_[id] = std::move(on_click);
             } else {
               handlers_.erase(id);
             }
           }
           shown(id);
         });
  }

private:
  // The proxy, made on first use; no server is started for it until a call needs one.
  Result<GDBusProxy*> connect() {
    std::lock_guard lock(mutex_);
    if (proxy_) return proxy_;
    GError* error = nullptr;
    auto flags = static_cast<GDBusProxyFlags>(G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES |
                                              G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START_AT_CONSTRUCTION);
    proxy_ = g_dbus_proxy_new_for_bus_sync(G_BUS_TYPE_SESSION, flags, nullptr, kBusName, kObjectPath, kInterface,
                                           nullptr, &error);
    if (!proxy_) return make_error(take_error(error));
    owner_ = current_owner();
    g_signal_connect(proxy_, "g-signal", G_CALLBACK(on_signal), this);
    g_signal_connect(proxy_, "notify::g-name-owner", G_CALLBACK(on_owner_changed), this);
    return proxy_;
  }

  using Reply = std::function<void(GVariant* reply, GError* error)>;

  // One call to the server; its answer (or the time-out) comes back through the main loop. The
  // service lives as long as the application, which outlives its loop.
  static void call(GDBusProxy* proxy, const char* method, GVariant* arguments, Reply reply) {
    g_dbus_proxy_call(
        proxy, method, arguments, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Reply> next(static_cast<Reply*>(data));
          GError* error = nullptr;
          GVariant* value = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
          (*next)(value, error);
          if (value) g_variant_unref(value);
        },
        new Reply(std::move(reply)));
  }

  static void on_signal(GDBusProxy*, const gchar*, const gchar* signal, GVariant* parameters, gpointer data) {
    auto* self = static_cast<DbusNotifications*>(data);
    std::string_view name = signal ? signal : "";
    if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      guint32 id = 0;
      const gchar* action = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &action);
      if (std::string_view(action) == "default") self->clicked(id);
    } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      guint32 id = 0;
      guint32 reason = 0;
      g_variant_get(parameters, "(uu)", &id, &reason);
      std::lock_guard lock(self->mutex_);
      self->handlers_.erase(id);
    }
  }

  std::string current_owner() const {
    gchar* owner = g_dbus_proxy_get_name_owner(proxy_);
    std::string name = owner ? owner : "";
    g_free(owner);
    return name;
  }

  // A server that went away takes its ids with it (a later one hands them out anew, perhaps to other
  // programs). A server started by our own first call is the one that gave the ids we hold.
  static void on_owner_changed(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<DbusNotifications*>(data);
    std::lock_guard lock(self->mutex_);
    std::string owner = self->current_owner();
    if (!self->owner_.empty() && owner != self->owner_) self->handlers_.clear();
    self->owner_ = owner;
  }

  void clicked(std::uint32_t id) {
    NotificationHandler handler;
    {
      std::lock_guard lock(mutex_);
      auto it = handlers_.find(id);
      if (it == handlers_.end()) return;
      handler = it->second;
    }
    // Signals arrive in the main context, which the window thread runs; posting keeps that true
    // whatever thread made the proxy.
    auto* job = new NotificationHandler(std::move(handler));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
          (*static_cast<NotificationHandler*>(p))();
          return G_SOURCE_REMOVE;
        },
        job, [](gpointer p) { delete static_cast<NotificationHandler*>(p); });
  }

  std::mutex mutex_;
  GDBusProxy* proxy_ = nullptr;
  std::string owner_;  // the server's unique name while one answers
  std::map<std::uint32_t, NotificationHandler> handlers_;
  // Answers that arrive after the service went only reach their caller.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

bool has_capability(const std::vector<std::string>& capabilities, const std::string& name) {
  return std::find(capabilities.begin(), capabilities.end(), name) != capabilities.end();
}

std::unique_ptr<Notifications> desktop_notifications() { return std::make_unique<DbusNotifications>(); }

}  // namespace varek::framework
