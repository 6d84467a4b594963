// The right-to-left notification command: the text with its direction marks, handed to the desktop's
// notification server in place of the tag's last toast; a click brings window "main" forward and,
// for an update notice, tells the page to open its update dialog.
#include "varek/host/commands.h"
#include "varek/host/rtl_toast.h"

namespace varek::host {
namespace {

constexpr std::string_view kEmbedding = "\u202B";
constexpr std::string_view kPop = "\u202C";

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string rtl_title(std::string_view title) {
  std::string out(kEmbedding);
  out += title;
  out += kPop;
  return out;
}

std::string rtl_body(std::string_view body) {
  std::string out;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    std::size_t next = end == std::string_view::npos ? body.size() : end + 1;
    std::string_view line = body.substr(start, (end == std::string_view::npos ? body.size() : end) - start);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (start > 0) out += '\n';
    out += kEmbedding;
    out += line;
    out += kPop;
    start = next;
  }
  return out;
}

void on_toast_activated(const ToastClickHandler& handler) {
  if (auto window = handler.app.get_window("main")) {
    (void)window->show();
    (void)window->unminimize();
    (void)window->set_focus();
  }
  if (handler.is_update) (void)handler.app.emit("updates:open", nullptr);
}

std::optional<LiveToast> LiveToasts::find(const std::string& tag) {
  std::lock_guard lock(mutex_);
  auto it = toasts_.find(tag);
  if (it == toasts_.end()) return std::nullopt;
  return it->second;
}

void LiveToasts::put(const std::string& tag, LiveToast toast) {
  std::lock_guard lock(mutex_);
  toasts_[tag] = std::move(toast);
}

void LiveToasts::clear() {
  std::map<std::string, LiveToast> released;
  {
    std::lock_guard lock(mutex_);
    released.swap(toasts_);
  }
}

LiveToasts& live_toasts() {
  static LiveToasts toasts;
  return toasts;
}

void show_rtl_toast(framework::Notifications& notifications, LiveToasts& toasts, const std::string& notifier,
                    const std::string& title, const std::string& body, const std::string& tag,
                    ToastClickHandler handler, std::function<void(Result<void>)> done) {
  // The live toasts are the process's own and outlive every answer.
  notifications.capabilities([&notifications, &toasts, notifier, title, body, tag, handler = std::move(handler),
                              done = std::move(done)](Result<std::vector<std::string>> capabilities) mutable {
    if (!capabilities) return done(capabilities.error());
    framework::Notification toast;
    toast.app_name = notifier;
    toast.summary = rtl_title(title);
    std::string lines = rtl_body(body);
    toast.body = framework::has_capability(*capabilities, "body-markup") ? xml_escape(lines) : lines;
    if (auto last = toasts.find(tag)) toast.replaces_id = last->id;
    // The live toast owns its click handler; the server's side only looks it up, so a replaced toast's
    // click does nothing and nothing keeps the application alive in a cycle.
    auto click = std::make_shared<ToastClickHandler>(std::move(handler));
    notifications.show(
        toast,
        [weak = std::weak_ptr<ToastClickHandler>(click)] {
          if (auto handler = weak.lock()) on_toast_activated(*handler);
        },
        [&toasts, tag, click, done = std::move(done)](Result<std::uint32_t> id) {
          if (!id) return done(id.error());
          toasts.put(tag, LiveToast{*id, click});
          done({});
        });
  });
}

void show_rtl_notification(const framework::AppHandle& app, const std::string& title, const std::string& body,
                           const std::optional<std::string>& tag, std::function<void(Result<bool>)> done) {
  std::string chosen = tag.value_or(kReminderTag);
  bool is_update = tag.has_value() && *tag == kUpdateTag;
  show_rtl_toast(app.notifications(), live_toasts(), app.identifier(), title, body, chosen,
                 ToastClickHandler{app, is_update}, [done = std::move(done)](Result<void> shown) {
                   if (!shown) return done(shown.error());
                   done(true);
                 });
}

}  // namespace varek::host
