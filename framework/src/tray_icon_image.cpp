// Making the tray icon's picture from the packed PNGs: decoded with GdkPixbuf, and written into the
// cache in the icon-theme layout that panels search, only when the file there differs.
#include "tray_icon_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace varek::framework {
namespace {

std::optional<RgbaImage> decode_png(const Bytes& png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return std::nullopt;
  // The loader must be closed even after a failed write, and closing also completes the picture,
  // so the pixbuf is fetched after both.
  bool written = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  std::optional<RgbaImage> out;
  if (pixbuf) {
    // The loader keeps its own pixbuf; this is a separate copy with four channels, released below.
    // Alpha already in the picture is kept.
    GdkPixbuf* rgba = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    int width = gdk_pixbuf_get_width(rgba), height = gdk_pixbuf_get_height(rgba);
    int stride = gdk_pixbuf_get_rowstride(rgba);
    const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
    RgbaImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
    image.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      // Rows may be padded, so each starts a stride after the last but gives width * 4 bytes: 88
      // for a width of 22.
      const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
      image.rgba.insert(image.rgba.end(), row, row + width * 4);
    }
    g_object_unref(rgba);
    out = std::move(image);
  }
  g_object_unref(loader);
  return out;
}

// A file that is missing or cannot be opened counts as different, which leads write_once to write
// it.
bool same_content(const std::filesystem::path& file, const Bytes& data) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  Bytes existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return existing == data;
}

bool write_once(const std::filesystem::path& file, const Bytes& data) {
  if (same_content(file, data)) return true;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return false;
  // Consistent mode keeps either the old or the new content, not a part of it, if the write is cut
  // short.
  auto flags = static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT);
  return g_file_set_contents_full(file.c_str(), reinterpret_cast<const gchar*>(data.data()),
                                  static_cast<gssize>(data.size()), flags, 0644, nullptr);
}

}  // namespace

std::optional<TrayImage> tray_image(const std::optional<std::filesystem::path>& cache_folder, const std::string& name,
                                    const std::vector<Bytes>& pngs, const std::optional<RgbaImage>& fallback) {
  TrayImage image;
  image.name = name;
  bool files_written = cache_folder.has_value();
  for (const auto& png : pngs) {
    auto decoded = decode_png(png);
    // Pictures that cannot be decoded, are not square or are wider than 128 are passed over
    // without failing the rest.
    if (!decoded || decoded->width != decoded->height || decoded->width > 128) continue;
    if (cache_folder) {
      std::string size = std::to_string(decoded->width) + "x" + std::to_string(decoded->height);
      // A 48 pixel picture goes to icons/hicolor/48x48/apps under the icon's name.
      auto file = *cache_folder / "icons" / "hicolor" / size / "apps" / (name + ".png");
      // write_once stands first so that it still runs after an earlier file has failed.
      files_written = write_once(file, png) && files_written;
    }
    image.pixmaps.push_back(std::move(*decoded));
  }
  // The fallback exists as pixels alone, so no theme name may be given with it.
  if (image.pixmaps.empty()) {
    if (!fallback) return std::nullopt;
    image.pixmaps.push_back(*fallback);
    files_written = false;
  }
  // Folder and name go out together or not at all: one failed file clears the name, and the pixels
  // remain.
  if (files_written) {
    image.theme_folder = *cache_folder / "icons";
  } else {
    image.name.clear();
  }
  return image;
}

}  // namespace varek::framework
