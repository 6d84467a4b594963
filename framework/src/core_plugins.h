// The plugins every application has besides the tray's: the current window, events, the
// application's own facts and the release of resources.
#pragma once

#include <memory>

#include "varek/framework/app.h"

namespace varek::framework {

std::unique_ptr<Plugin> window_plugin();
std::unique_ptr<Plugin> event_plugin();
std::unique_ptr<Plugin> app_plugin();
std::unique_ptr<Plugin> resources_plugin();

}  // namespace varek::framework
