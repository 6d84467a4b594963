// Right-to-left desktop notifications for the Uyghur interface: the text with its direction marks,
// the toast last shown for each tag (a new one with the same tag takes its place), and the click
// that brings the main window forward.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "varek/framework/app_handle.h"
#include "varek/framework/notifications.h"
#include "varek/framework/result.h"

namespace varek::host {

inline constexpr const char* kReminderTag = "varek-reminder";
inline constexpr const char* kUpdateTag = "varek-update";

// "&", "<", ">", double quote and apostrophe as entities, the ampersand first.
std::string xml_escape(std::string_view text);
// The title wrapped once in a right-to-left embedding (U+202B ... U+202C).
std::string rtl_title(std::string_view title);
// Each body line wrapped in U+202B ... U+202C, joined by line feeds: a carriage return before a line
// feed goes with it, a final line feed starts no empty line, an empty body has no lines.
std::string rtl_body(std::string_view body);

// What a click on a toast needs: the application, and whether the toast is an update notice.
struct ToastClickHandler {
  framework::AppHandle app;
  bool is_update = false;
};

// Shows, unminimizes and focuses window "main" (each request whatever the last one gave), then
// emits "updates:open" for an update notice. Failures are ignored.
void on_toast_activated(const ToastClickHandler& handler);

struct LiveToast {
  std::uint32_t id = 0;
  std::shared_ptr<ToastClickHandler> handler;
};

// The toast last shown under each tag, behind its own lock; an entry lives until a toast with the
// same tag replaces it.
class LiveToasts {
public:
  std::optional<LiveToast> find(const std::string& tag);
  void put(const std::string& tag, LiveToast toast);
  // Releases every toast, and with them their copies of the application handle.
  void clear();

private:
  std::mutex mutex_;
  std::map<std::string, LiveToast> toasts_;
};

// The one map of the process, made on first use.
LiveToasts& live_toasts();

// Hands the toast to the notification server in place of the tag's last one. The body is escaped
// only for a server that reads markup in bodies; the title is always plain text. `done` runs once
// the server has answered.
void show_rtl_toast(framework::Notifications& notifications, LiveToasts& toasts, const std::string& notifier,
                    const std::string& title, const std::string& body, const std::string& tag,
                    ToastClickHandler handler, std::function<void(Result<void>)> done);

}  // namespace varek::host
