// The tray and menu plugins that every application has; they share one tray service.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "varek/framework/app.h"

namespace varek::framework {

std::vector<std::unique_ptr<Plugin>> tray_plugins();
// The window icon as a resource the page holds (the tray's picture), or none without an icon.
std::optional<std::uint32_t> window_icon_resource(const AppContext& context);

}  // namespace varek::framework
