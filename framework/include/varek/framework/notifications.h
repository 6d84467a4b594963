// Desktop notifications: handed to the desktop's notification server. A notification can take the
// place of an earlier one by its id, and a click on it runs its handler on the window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "varek/framework/result.h"

namespace varek::framework {

struct Notification {
  // Who sends it: the application identifier.
  std::string app_name;
  // Always plain text.
  std::string summary;
  // Plain text, or text already escaped for a server that reads markup in bodies ("body-markup").
  std::string body;
  // The id of the notification this one replaces; 0 for a new one.
  std::uint32_t replaces_id = 0;
};

// Runs on the window thread when the user clicks the notification.
using NotificationHandler = std::function<void()>;
// The server's answers arrive later, on the window thread: the window never waits for a server.
using CapabilitiesReady = std::function<void(Result<std::vector<std::string>>)>;
using NotificationShown = std::function<void(Result<std::uint32_t>)>;

class Notifications {
public:
  virtual ~Notifications() = default;
  // The server's capabilities ("body-markup", "actions", ...); an error text when no server answers.
  virtual void capabilities(CapabilitiesReady ready) = 0;
  // Answers the notification's id. A handler stays attached until the server closes the
  // notification or another takes its id; without one, a click only dismisses it.
  virtual void show(const Notification& notification, NotificationHandler on_click, NotificationShown shown) = 0;
};

bool has_capability(const std::vector<std::string>& capabilities, const std::string& name);

}  // namespace varek::framework
