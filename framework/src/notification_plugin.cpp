// The page's notification plugin: notifications may be shown while a notification server answers
// on the session bus (the permission question gets the same answer), and a notification sent with
// a group takes the place of the group's last one.
#include <glib.h>

#include <map>
#include <mutex>

#include "varek/framework/app.h"
#include "varek/framework/notifications.h"

namespace varek::framework {
namespace {

std::string markup_escaped(const std::string& text) {
  gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = escaped;
  g_free(escaped);
  return out;
}

class NotificationPlugin : public Plugin {
public:
  std::string name() const override { return "notification"; }

  bool handle(const AppHandle& app, const std::string&, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    Notifications& service = app.notifications();
    if (command == "is_permission_granted") {
      service.capabilities([responder](Result<std::vector<std::string>> capabilities) {
        responder->resolve(capabilities.has_value());
      });
      return true;
    }
    if (command == "request_permission") {
      service.capabilities([responder](Result<std::vector<std::string>> capabilities) {
        responder->resolve(capabilities ? "granted" : "denied");
      });
      return true;
    }
    if (command == "notify") {
      send(app, service, call, std::move(responder));
      return true;
    }
    return false;
  }

private:
  // The options: title (text), body (text, may be absent), group (text, may be absent). Answered
  // once the server has taken the notification.
  void send(const AppHandle& app, Notifications& service, const Invocation& call, std::shared_ptr<Responder> responder) {
    const nlohmann::json* options = &call.args;
    if (auto nested = call.args.find("options"); nested != call.args.end() && nested->is_object()) options = &*nested;
    auto text = [&](const char* key) -> std::optional<std::string> {
      auto it = options->find(key);
      if (it == options->end() || !it->is_string()) return std::nullopt;
      return it->get<std::string>();
    };
    auto title = text("title");
    if (!title) return responder->reject("invalid args `options` for command `notify`: a title text is required");
    std::string body = text("body").value_or("");
    std::string group = text("group").value_or("");
    Notification notification;
    notification.app_name = app.identifier();
    notification.summary = *title;
    // The plugin lives as long as the application that holds the service.
    service.capabilities([this, &service, notification, body, group, responder](
                             Result<std::vector<std::string>> capabilities) mutable {
      if (!capabilities) return responder->reject(capabilities.error_text());
      notification.body = has_capability(*capabilities, "body-markup") ? markup_escaped(body) : body;
      if (!group.empty()) {
        std::lock_guard lock(mutex_);
        if (auto it = groups_.find(group); it != groups_.end()) notification.replaces_id = it->second;
      }
      service.show(notification, nullptr, [this, group, responder](Result<std::uint32_t> id) {
        if (!id) return responder->reject(id.error_text());
        if (!group.empty()) {
          std::lock_guard lock(mutex_);
          groups_[group] = *id;
        }
        responder->resolve(nullptr);
      });
    });
  }

  std::mutex mutex_;
  std::map<std::string, std::uint32_t> groups_;
};

}  // namespace

std::unique_ptr<Plugin> notification_plugin() { return std::make_unique<NotificationPlugin>(); }

}  // namespace varek::framework
