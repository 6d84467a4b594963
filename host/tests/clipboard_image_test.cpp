// The clipboard command without a display: which bytes are recognised and decoded, the pixels a
// PNG or BMP gives, and that the clipboard is touched only by a good picture and an unbroken lock.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <stdexcept>

#include "varek/host/commands.h"
#include "varek/host/image_decode.h"

using namespace varek;
using namespace varek::host;
using framework::RgbaImage;
using namespace std::string_view_literals;

namespace {

// A 3 × 2 picture with a transparent corner: red, green, blue / white, black, clear.
RgbaImage sample() {
  // Rows lie top first with four RGBA bytes per pixel, so 3 × 2 pixels make 24 bytes. The alpha of
  // the clear last pixel is at index 23, the byte that DecodedPixels sets to 255 for the format
  // without alpha.
  return {3, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0}};
}

// Encodes through libpng's simplified interface in two passes: with a null buffer the first call
// stores the size needed, and the second writes into a buffer of that size. The final resize keeps
// the length reported by the second call.
Bytes png_of(const RgbaImage& picture) {
  png_image image;
  // The simplified interface expects a cleared structure with its version set before use; leftover
  // stack bytes would be taken as its internal state.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// BMP numbers are little-endian, so the low byte goes first and the casts drop the bits above:
// 0x0102 is stored as 02 01.
void put16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

// A BMP with a 40-byte header; `rows` are already padded and in file order.
Bytes bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression, const Bytes& extra,
          const Bytes& rows) {
  Bytes b = {'B', 'M'};
  // The pixels start after the 14-byte file header, the 40-byte picture header and any masks or
  // palette. For bmp24 that is 54, and its 24 bytes of rows make a file size of 78; the 8 palette
  // bytes of bmp1 move the start to 62.
  std::uint32_t offset = 14 + 40 + std::uint32_t(extra.size());
  put32(b, offset + std::uint32_t(rows.size()));
  put32(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, std::uint32_t(width));
  // A negative height passes through the unsigned cast as two's complement: -2 is stored as
  // 0xfffffffe, which reads back as -2 when taken as signed.
  put32(b, std::uint32_t(height));
  put16(b, 1);
  put16(b, bits);
  put32(b, compression);
  put32(b, std::uint32_t(rows.size()));
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// The sample as 24-bit BGR rows, bottom row first, each padded to 12 bytes.
Bytes bmp24() {
  // Three pixels take 9 bytes, filled up to 12 because BMP rows end on a multiple of four. The
  // clear pixel is stored as plain black, since there is no place for its alpha.
  return bmp(3, 2, 24, 0, {},
             {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
              0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0});
}

// The sample as 32-bit BGRA bit fields, top row first (negative height), alpha kept.
Bytes bmp32_top_down() {
  Bytes masks;
  // The masks stand in the order red, green, blue, alpha, directly after the 40-byte header. With
  // alpha in the top byte of a little-endian number, each pixel below is written as blue, green,
  // red, alpha.
  for (std::uint32_t m : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u}) put32(masks, m);
  return bmp(3, -2, 32, 6, masks,
             {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255,  //
              255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0});
}

// Two colours, one bit per pixel: a 3 × 1 row "on off on".
Bytes bmp1() { return bmp(3, 1, 1, 0, {0, 0, 0, 0, 10, 20, 30, 0}, {0b10100000, 0, 0, 0}); }

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

class FakeClipboard : public framework::Clipboard {
public:
  // The two failures differ in what they leave behind: a throw comes before the picture is
  // recorded, a refusal after it. Counts of `images` in the tests depend on this order.
  Result<void> set_image(const RgbaImage& image) override {
    if (throws) throw std::runtime_error("clipboard went away");
    images.push_back(image);
    if (refuse) return make_error("The clipboard could not be taken for the picture");
    return {};
  }
  std::vector<RgbaImage> images;
  bool refuse = false;
  bool throws = false;
};

// Lets a test steer and watch the opener after handing it over. `clipboard` is a borrowed pointer,
// null until an opening succeeds and valid while its owner keeps the fake alive.
struct Opened {
  FakeClipboard* clipboard = nullptr;
  int opens = 0;
  bool fail = false;
};

// The opener holds a reference to `opened`, so that object must outlive the returned state; the
// tests declare it first. Failed attempts are counted too, as the counter rises before `fail` is
// looked at.
ClipboardState state_over(Opened& opened) {
  return ClipboardState([&opened]() -> Result<std::unique_ptr<framework::Clipboard>> {
    ++opened.opens;
    if (opened.fail) return make_error("The clipboard is not available: no display is open");
    auto clipboard = std::make_unique<FakeClipboard>();
    opened.clipboard = clipboard.get();
    return std::unique_ptr<framework::Clipboard>(std::move(clipboard));
  });
}

}  // namespace

TEST(ClipboardImage, FormatsAndDamagedData) {
  Bytes png = png_of(sample());
  Bytes cut_png(png.begin(), png.begin() + long(png.size()) - 20);
  Bytes bad_crc = png;
  bad_crc[40] ^= 0x55;  // inside the first data chunk
  Bytes cut_bmp = bmp24();
  // The three bytes taken off are just the padding of the last stored row; its 9 colour bytes are
  // still there. The expected error therefore requires rows to be complete with their padding.
  cut_bmp.resize(cut_bmp.size() - 3);
  struct Case {
    const char* name;
    Bytes data;
    std::string error;  // empty: decodes
  };
  // The GIF and WebP texts contain zero bytes, so they need the `sv` suffix: a plain literal would
  // end at the first zero. The WAVE case shows that the RIFF prefix alone does not make a WebP.
  const Case cases[] = {
      {"PNG", png, ""},
      {"BMP 24 bits", bmp24(), ""},
      {"BMP bit fields", bmp32_top_down(), ""},
      {"BMP palette", bmp1(), ""},
      {"nothing", {}, "The image format could not be determined"},
      {"random bytes", {0x13, 0x37, 0x42, 0x00, 0x99, 0x01, 0xfe, 0x7f}, "The image format could not be determined"},
      {"text", text("just some words"), "The image format could not be determined"},
      {"JPEG", {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0}, "The image format JPEG is not supported"},
      {"GIF", text("GIF89a\x01\x00\x01\x00"sv), "The image format GIF is not supported"},
      {"WebP", text("RIFF\x10\0\0\0WEBPVP8 "sv), "The image format WebP is not supported"},
      {"RIFF that is not WebP", text("RIFF\x10\0\0\0WAVEfmt "sv), "The image format could not be determined"},
      {"PNG cut short", cut_png, "*"},
      {"PNG with a broken checksum", bad_crc, "*"},
      {"PNG signature alone", Bytes(png.begin(), png.begin() + 8), "*"},
      {"BMP cut short", cut_bmp, "The BMP data ends before its last row of pixels"},
      {"BMP signature alone", text("BM"), "The BMP data ends inside its header"},
      {"BMP run-length compressed", bmp(3, 1, 8, 1, {}, {0, 0}), "The BMP compression 1 is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decode_image(c.data);
    if (c.error.empty()) {
      ASSERT_TRUE(image) << image.error_text();
    } else if (c.error == "*") {
      // The decoder's own description, whatever its words.
      ASSERT_FALSE(image);
      EXPECT_FALSE(image.error_text().empty());
      // These texts begin the errors for unknown and unsupported formats. Their absence shows that
      // the data was taken for a PNG and failed later, in decoding.
      EXPECT_EQ(image.error_text().find("The image format"), std::string::npos) << image.error_text();
    } else {
      ASSERT_FALSE(image);
      EXPECT_EQ(image.error_text(), c.error);
    }
  }
}

TEST(ClipboardImage, DecodedPixels) {
  struct Case {
    const char* name;
    Bytes data;
    RgbaImage expected;
  };
  RgbaImage opaque = sample();
  opaque.rgba[23] = 255;  // 24-bit BMP has no alpha
  // In bmp1 the byte 10100000 gives the indexes 1, 0, 1 from the high bit down. Entry 1 is stored
  // as blue 10, green 20, red 30, so it comes out as 30, 20, 10 with full alpha.
  const Case cases[] = {
      {"PNG keeps alpha", png_of(sample()), sample()},
      {"BMP rows are stored bottom-up", bmp24(), opaque},
      {"BMP with a negative height is top-down and keeps alpha", bmp32_top_down(), sample()},
      {"BMP palette bits, first pixel in the high bit", bmp1(),
       {3, 1, {30, 20, 10, 255, 0, 0, 0, 255, 30, 20, 10, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = decode_image(c.data);
    ASSERT_TRUE(image) << image.error_text();
    EXPECT_EQ(image->width, c.expected.width);
    EXPECT_EQ(image->height, c.expected.height);
    EXPECT_EQ(image->rgba, c.expected.rgba);
  }
}

TEST(ClipboardImage, OnlyAGoodPictureReachesTheClipboard) {
  Opened opened;
  auto state = state_over(opened);
  EXPECT_EQ(clipboard_image(state, text("GIF87a....")).error_text(), "The image format GIF is not supported");
  EXPECT_EQ(opened.opens, 0) << "the clipboard is opened only for a decoded picture";

  ASSERT_TRUE(clipboard_image(state, png_of(sample())));
  ASSERT_TRUE(clipboard_image(state, bmp24()));
  EXPECT_EQ(opened.opens, 1) << "the handle is kept after its first use";
  ASSERT_EQ(opened.clipboard->images.size(), 2u);
  EXPECT_EQ(opened.clipboard->images[0].rgba, sample().rgba);

  EXPECT_FALSE(clipboard_image(state, {0xff, 0xd8, 0xff, 0xdb}));
  EXPECT_EQ(opened.clipboard->images.size(), 2u);

  // Changes the fake already held by the state, through the borrowed pointer. The refusal is an
  // ordinary error result, unlike the exception in FailureInsideTheLockPoisonsIt.
  opened.clipboard->refuse = true;
  EXPECT_EQ(clipboard_image(state, bmp1()).error_text(), "The clipboard could not be taken for the picture");
}

TEST(ClipboardImage, ClipboardThatCannotBeOpenedIsTriedAgain) {
  Opened opened;
  opened.fail = true;
  auto state = state_over(opened);
  EXPECT_EQ(clipboard_image(state, bmp1()).error_text(), "The clipboard is not available: no display is open");
  opened.fail = false;
  EXPECT_TRUE(clipboard_image(state, bmp1()));
  // Two openings show that the failed attempt was not remembered: the second call ran the opener
  // again and got a clipboard.
  EXPECT_EQ(opened.opens, 2);
}

TEST(ClipboardImage, FailureInsideTheLockPoisonsIt) {
  Opened opened;
  auto state = state_over(opened);
  // A first good call is needed here, because the clipboard is opened on first use and
  // `opened.clipboard` is null before that.
  ASSERT_TRUE(clipboard_image(state, bmp1()));
  opened.clipboard->throws = true;
  EXPECT_THROW((void)clipboard_image(state, bmp1()), std::runtime_error);
  // With the fake working again, the next error can come from the state of the lock alone.
  opened.clipboard->throws = false;
  EXPECT_EQ(clipboard_image(state, bmp1()).error_text(), "poisoned lock: another task failed inside");
  EXPECT_EQ(clipboard_image(state, text("nope")).error_text(), "The image format could not be determined")
      << "decoding comes before the lock";
  // The one picture is from the first call: the throwing call recorded nothing, and the two after
  // it never reached the clipboard.
  EXPECT_EQ(opened.clipboard->images.size(), 1u);
}
