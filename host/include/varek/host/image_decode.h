// Pictures handed to the clipboard command: the format is recognised from the first bytes, and
// PNG and BMP are decoded to 8-bit RGBA.
#pragma once

#include <optional>
#include <string_view>

#include "varek/framework/clipboard.h"
#include "varek/framework/result.h"

namespace varek::host {

// The name of the picture format the bytes begin with, or nothing when no signature matches.
std::optional<std::string_view> image_format_of(const Bytes& data);

// Decodes a PNG or BMP picture; other formats and damaged data give their error texts.
Result<framework::RgbaImage> decode_image(const Bytes& data);

}  // namespace varek::host
