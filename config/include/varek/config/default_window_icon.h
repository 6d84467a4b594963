// The default window icon, carried in the program as RGBA pixels made from the icon's PNG at
// build time. The tray uses it as its image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "varek/framework/app_context.h"

namespace varek::config {

// The built-in icon, or none (with a warning on the standard error stream) when it is unusable.
std::optional<framework::RgbaImage> load_default_window_icon();

// An icon from raw pixels: none when the size is zero or the bytes are not width * height * 4.
std::optional<framework::RgbaImage> icon_from_rgba(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba);

}  // namespace varek::config
