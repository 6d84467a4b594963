// The tray icon's picture: the application's packed icon PNGs, written once into an icon folder
// in the user's cache (panels load icons by name from files) and decoded for panels that take pixels.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "varek/framework/result.h"
#include "varek/framework/tray.h"

namespace varek::framework {

// The PNGs that decode to squares of at most 128 px go under `cache_folder`/icons/hicolor/<size>/apps/
// `name`.png, written only when missing or different. When the folder cannot be written the image
// keeps its pixels alone; without any PNG, `fallback` gives the pixels. None when there is nothing.
std::optional<TrayImage> tray_image(const std::optional<std::filesystem::path>& cache_folder, const std::string& name,
                                    const std::vector<Bytes>& pngs, const std::optional<RgbaImage>& fallback);

}  // namespace varek::framework
