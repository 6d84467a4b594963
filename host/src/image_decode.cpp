// Decoding the pictures the page copies: the signature decides the format before any decoder
// runs; PNG goes through libpng, BMP through the small reader below (uncompressed and bit-field
// pixels of 1 to 32 bits, bottom-up or top-down).
#include "varek/host/image_decode.h"

#include <png.h>

#include <array>
#include <cstring>
#include <string>

namespace varek::host {
namespace {

using framework::RgbaImage;

// Recognises a picture by its leading bytes and turns PNG and BMP data into rows of RGBA, top row
// first, four bytes per pixel. decode_image asks image_format_of for the format and picks the
// decoder; a format that is recognised but has no decoder is named in the error. The BMP path
// checks header, masks, palette and pixel area against the data size in that order, because u16,
// u32 and the pixel loop index without checks of their own.
struct Signature {
  std::size_t offset;
  // May hold zero bytes, so the table needs literals that carry their length. Cut at the first
  // zero, the ICO entry would be empty and match any data.
  std::string_view bytes;
  std::string_view format;
};

using namespace std::string_view_literals;

// Longer and more specific signatures first: "BM" and "P1" are only two bytes.
const std::array<Signature, 19> kSignatures = {{
    {0, "\x89PNG\r\n\x1a\n"sv, "PNG"},
    {0, "\xff\xd8\xff"sv, "JPEG"},
    {0, "GIF87a"sv, "GIF"},
    {0, "GIF89a"sv, "GIF"},
    {8, "WEBP"sv, "WebP"},
    {0, "II*\0"sv, "TIFF"},
    {0, "MM\0*"sv, "TIFF"},
    {0, "\0\0\1\0"sv, "ICO"},
    {0, "qoif"sv, "QOI"},
    {0, "DDS "sv, "DDS"},
    {0, "\x76\x2f\x31\x01"sv, "OpenEXR"},
    {0, "#?RADIANCE"sv, "HDR"},
    {0, "farbfeld"sv, "farbfeld"},
    {4, "ftypavif"sv, "AVIF"},
    {0, "BM"sv, "BMP"},
    {0, "P1"sv, "PNM"},
    {0, "P3"sv, "PNM"},
    {0, "P6"sv, "PNM"},
    {0, "P7"sv, "PNM"},
}};

bool starts_with_at(const Bytes& data, std::size_t offset, std::string_view bytes) {
  return data.size() >= offset + bytes.size() && std::memcmp(data.data() + offset, bytes.data(), bytes.size()) == 0;
}

Result<RgbaImage> decode_png(const Bytes& data) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    std::string message = image.message;
    png_image_free(&image);
    return make_error(message);
  }
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it: 10 by 5
  // pixels in RGBA need 200 bytes.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // The row stride of 0 means rows packed without gaps. On success libpng releases its own state,
  // so only the failure paths call png_image_free.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return make_error(message);
  }
  return out;
}

// Both readers take little-endian values, and the caller must have checked that the bytes exist.
std::uint32_t u16(const Bytes& d, std::size_t at) { return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8; }
std::uint32_t u32(const Bytes& d, std::size_t at) { return u16(d, at) | u16(d, at + 2) << 16; }

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    // The mask 0x7c00 gives shift 10 and max 31. A zero mask has returned earlier, as the search
    // for its lowest set bit would not end.
    max = mask >> shift;
  }
  std::uint8_t of(std::uint32_t pixel) const {
    if (!mask) return 0;
    // Adding half of max rounds to the nearest value: for max 31, a field of 16 becomes (4080 +
    // 15) / 31 = 132, and 31 becomes 255.
    return std::uint8_t((std::uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

Result<RgbaImage> decode_bmp(const Bytes& data) {
  // 26 bytes are the 14-byte file header and the smallest picture header of 12, so the reads up to
  // offset 25 below stay inside the data.
  if (data.size() < 26) return make_error("The BMP data ends inside its header");
  const std::size_t pixels_at = u32(data, 10);
  const std::uint32_t header = u32(data, 14);
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0, colours_used = 0;
  std::size_t palette_entry = 4;
  if (header == 12) {
    width = u16(data, 18);
    height = std::int16_t(u16(data, 20));
    bits = u16(data, 24);
    palette_entry = 3;
  } else if (header == 40 || header == 52 || header == 56 || header == 108 || header == 124) {
    if (data.size() < 14 + std::size_t(header)) return make_error("The BMP data ends inside its header");
    width = std::int32_t(u32(data, 18));
    height = std::int32_t(u32(data, 22));
    bits = u16(data, 28);
    compression = u32(data, 30);
    colours_used = u32(data, 46);
  } else {
    return make_error("The BMP header of " + std::to_string(header) + " bytes is not supported");
  }
  const bool top_down = height < 0;
  // A negative height marks rows stored from the top. In 64 bits even the lowest 32-bit height can
  // be negated.
  if (top_down) height = -height;
  if (width <= 0 || height <= 0) return make_error("The BMP picture has no pixels");

  Channel red, green, blue, alpha;
  std::size_t after_header = 14 + header;
  if (compression == 3 || compression == 6) {
    if (bits != 16 && bits != 32) return make_error("The BMP bit fields need 16 or 32 bits per pixel");
    // Offset 54 is 14 + 40: the masks either follow a 40-byte header or are the next fields of a
    // longer one.
    std::size_t masks_at = 54;
    if (header == 40) after_header += compression == 6 ? 16 : 12;
    if (data.size() < masks_at + 12) return make_error("The BMP data ends inside its colour masks");
    red = Channel(u32(data, masks_at));
    green = Channel(u32(data, masks_at + 4));
    blue = Channel(u32(data, masks_at + 8));
    // A header of 52 bytes, or of 40 with compression 3, has no alpha mask; alpha.mask then stays
    // 0 and the pixels come out opaque.
    if ((header >= 56 || compression == 6) && data.size() >= masks_at + 16) alpha = Channel(u32(data, masks_at + 12));
  } else if (compression == 0) {
    if (bits == 16) {
      // Without masks, 16-bit pixels hold five bits per channel and the top bit is ignored.
      red = Channel(0x7c00), green = Channel(0x03e0), blue = Channel(0x001f);
    } else if (bits == 24 || bits == 32) {
      red = Channel(0xff0000), green = Channel(0xff00), blue = Channel(0xff);
    } else if (bits != 1 && bits != 4 && bits != 8) {
      return make_error("The BMP depth of " + std::to_string(bits) + " bits per pixel is not supported");
    }
  } else {
    return make_error("The BMP compression " + std::to_string(compression) + " is not supported");
  }

  std::vector<std::array<std::uint8_t, 3>> palette;
  if (bits <= 8) {
    // Zero colours used means the full palette, 256 entries at 8 bits.
    std::size_t count = colours_used ? colours_used : (std::size_t(1) << bits);
    if (count > (std::size_t(1) << bits)) return make_error("The BMP palette is larger than its depth allows");
    if (data.size() < after_header + count * palette_entry) return make_error("The BMP data ends inside its palette");
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = after_header + i * palette_entry;
      // Entries are stored blue, green, red; a fourth byte, if there is one, is skipped.
      palette.push_back({data[at + 2], data[at + 1], data[at]});
    }
  }

  // Rows are padded to whole groups of four bytes: 3 pixels of 24 bits are 72 bits, which gives
  // (72 + 31) / 32 * 4 = 12 bytes.
  const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
  // The first test keeps the subtraction from wrapping. Checking before the output is sized means
  // that a header claiming more rows than the data holds fails without that allocation.
  if (pixels_at > data.size() || stride * std::uint64_t(height) > data.size() - pixels_at) {
    return make_error("The BMP data ends before its last row of pixels");
  }
  RgbaImage out;
  out.width = std::uint32_t(width);
  out.height = std::uint32_t(height);
  out.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data.data() + pixels_at + stride * std::uint64_t(top_down ? y : height - 1 - y);
    std::uint8_t* target = out.rgba.data() + std::size_t(y) * std::size_t(width) * 4;
    for (std::int64_t x = 0; x < width; ++x, target += 4) {
      if (bits <= 8) {
        std::size_t bit = std::size_t(x) * bits;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 1 gives bit 4 and a shift of
        // 0, so it takes the low half of the first byte.
        std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The palette may be shorter than the depth allows, so an index can fit its bits and still
        // have no entry.
        if (index >= palette.size()) return make_error("A BMP pixel names a colour outside the palette");
        std::memcpy(target, palette[index].data(), 3);
        target[3] = 255;
        continue;
      }
      std::uint32_t pixel = 0;
      const std::uint8_t* at = row + std::size_t(x) * (bits / 8);
      // The lowest byte comes first, so 24-bit bytes blue, green, red become 0xRRGGBB, as the
      // default masks expect.
      for (std::uint32_t b = 0; b < bits / 8; ++b) pixel |= std::uint32_t(at[b]) << (8 * b);
      target[0] = red.of(pixel);
      target[1] = green.of(pixel);
      target[2] = blue.of(pixel);
      target[3] = alpha.mask ? alpha.of(pixel) : 255;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string_view> image_format_of(const Bytes& data) {
  for (const auto& signature : kSignatures) {
    // RIFF is a container shared with other formats, so WebP needs both marks.
    if (signature.format == "WebP" && !starts_with_at(data, 0, "RIFF")) continue;
    if (starts_with_at(data, signature.offset, signature.bytes)) return signature.format;
  }
  return std::nullopt;
}

Result<RgbaImage> decode_image(const Bytes& data) {
  auto format = image_format_of(data);
  if (!format) return make_error("The image format could not be determined");
  if (*format == "PNG") return decode_png(data);
  if (*format == "BMP") return decode_bmp(data);
  return make_error("The image format " + std::string(*format) + " is not supported");
}

}  // namespace varek::host
