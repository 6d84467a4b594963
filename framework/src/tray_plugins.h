// The tray, menu and app plugins that every application has; they share one tray service.
#pragma once

#include <memory>
#include <vector>

#include "varek/framework/app.h"

namespace varek::framework {

std::vector<std::unique_ptr<Plugin>> tray_plugins();

}  // namespace varek::framework
