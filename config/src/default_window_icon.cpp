// Loading the built-in window icon. A missing or broken icon is not worth failing start-up for:
// the window and the tray simply go without an image of their own.
#include "varek/config/default_window_icon.h"

#include <cstddef>
#include <iostream>

namespace varek::config {
namespace generated {
extern const std::uint32_t default_icon_width;
extern const std::uint32_t default_icon_height;
extern const std::uint8_t default_icon_rgba[];
extern const std::size_t default_icon_rgba_size;
}  // namespace generated

std::optional<framework::RgbaImage> icon_from_rgba(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0) return std::nullopt;
  if (rgba.size() != std::size_t{width} * height * 4) return std::nullopt;
  return framework::RgbaImage{width, height, Bytes(rgba.begin(), rgba.end())};
}

std::optional<framework::RgbaImage> load_default_window_icon() {
  auto icon = icon_from_rgba(
      generated::default_icon_width, generated::default_icon_height,
      {generated::default_icon_rgba, generated::default_icon_rgba_size});
  if (!icon) std::cerr << "warning: the default window icon could not be loaded\n";
  return icon;
}

}  // namespace varek::config
