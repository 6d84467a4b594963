// The tray icon's picture from the application's own icon PNGs: written into the cache once, in
// the icon-theme layout, replaced when it differs, and pixels alone when the cache is not writable;
// and the menu texts as panels read them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "dbus_menu.h"
#include "tray_icon_image.h"

namespace varek::framework {
namespace {

// A file that cannot be opened gives empty Bytes rather than an error, because an iterator over a
// failed stream equals the end iterator at once. Callers that need the content must check for
// emptiness themselves.
Bytes read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TrayImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "varek-tray-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer, and `pattern` holds the real folder name only after this call.
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    folder_ = pattern;
    small_ = read_bytes(std::filesystem::path(VAREK_ICON_FOLDER) / "32x32.png");
    large_ = read_bytes(std::filesystem::path(VAREK_ICON_FOLDER) / "128x128.png");
    larger_ = read_bytes(std::filesystem::path(VAREK_ICON_FOLDER) / "128x128@2x.png");
    // Without this check a wrong VAREK_ICON_FOLDER would show up later as a failure of tray_image,
    // since read_bytes reports nothing.
    ASSERT_FALSE(small_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path icon_file(const char* size) const {
    return folder_ / "icons" / "hicolor" / size / "apps" / "org.varek.reader.png";
  }

  std::filesystem::path folder_;
  Bytes small_, large_, larger_;
};

TEST_F(TrayImageTest, WritesThePackedPngsOnce) {
  // No fallback picture is passed, so the pixmaps below can come only from the PNGs.
  auto image = tray_image(folder_, "org.varek.reader", {small_, large_, larger_}, std::nullopt);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->theme_folder, folder_ / "icons");
  EXPECT_EQ(image->name, "org.varek.reader");
  ASSERT_EQ(image->pixmaps.size(), 2u) << "the 256 px picture is left out";
  EXPECT_EQ(image->pixmaps[0].width, 32u);
  EXPECT_EQ(image->pixmaps[1].width, 128u);
  // Four bytes for each pixel: 128 * 128 * 4 = 65,536.
  EXPECT_EQ(image->pixmaps[1].rgba.size(), 128u * 128u * 4u);
  EXPECT_EQ(read_bytes(icon_file("32x32")), small_);
  EXPECT_EQ(read_bytes(icon_file("128x128")), large_);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "icons" / "hicolor" / "256x256"));

  // A file that is already right is left alone; one that differs is replaced.
  struct stat before {};
  ASSERT_EQ(::stat(icon_file("32x32").c_str(), &before), 0);
  // The temporary stream is destroyed at the end of this statement, so the five stale bytes are
  // flushed and closed before tray_image looks at the file.
  std::ofstream(icon_file("128x128"), std::ios::binary) << "stale";
  ASSERT_TRUE(tray_image(folder_, "org.varek.reader", {small_, large_}, std::nullopt));
  struct stat after {};
  ASSERT_EQ(::stat(icon_file("32x32").c_str(), &after), 0);
  // A replacement by rename would change the inode, while a rewrite in place would keep it and
  // change the modification time, so both are compared.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(read_bytes(icon_file("128x128")), large_);
}

TEST_F(TrayImageTest, WithoutFilesOrPictures) {
  // Two by two pixels at four bytes each make the 16 bytes. The width of 2 tells this picture
  // apart from the 32 px PNG in the rows below.
  RgbaImage window_icon{2, 2, Bytes(16, 0xff)};
  // A file where the icon folder should be: it cannot be written, for root as well.
  std::ofstream(folder_ / "icons") << "not a folder";
  // `cache` says whether a folder is passed at all, `image` whether a result is expected, `named`
  // whether that result carries an icon name, and `width` is that of its single pixmap.
  struct Case { const char* name; bool cache; std::vector<Bytes> pngs; std::optional<RgbaImage> fallback;
                bool image; bool named; std::uint32_t width; };
  const Case cases[] = {
      {"an unwritable cache keeps the pixels", true, {small_}, std::nullopt, true, false, 32},
      {"no cache folder at all", false, {small_}, std::nullopt, true, false, 32},
      {"no PNG: the window icon's pixels", true, {}, window_icon, true, false, 2},
      {"a broken PNG counts as none", true, {Bytes{0x89, 'P', 'N', 'G'}}, window_icon, true, false, 2},
      {"nothing to show", true, {}, std::nullopt, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With `cache` true the folder exists but its "icons" entry is a file; with `cache` false
    // there is no folder to try. Both must end in pixels without a name.
    auto cache = c.cache ? std::optional<std::filesystem::path>(folder_) : std::nullopt;
    auto image = tray_image(cache, "org.varek.reader", c.pngs, c.fallback);
    ASSERT_EQ(image.has_value(), c.image);
    // The assertion above has already matched this against the row, so an absent image here is the
    // expected answer.
    if (!image) continue;
    EXPECT_EQ(!image->name.empty(), c.named);
    ASSERT_EQ(image->pixmaps.size(), 1u);
    EXPECT_EQ(image->pixmaps[0].width, c.width);
  }
}

TEST(TrayMenuText, DirectionAndLabels) {
  struct Case { const char* name; std::vector<TrayMenuItem> items; const char* direction; };
  const Case cases[] = {
      {"English", {{"open", "Open"}, {"quit", "Quit"}}, "ltr"},
      {"Uyghur", {{"open", "ئېچىش"}, {"quit", "چېكىنىش"}}, "rtl"},
      {"the first letter decides, not digits or marks", {{"open", "1. ئېچىش"}}, "rtl"},
      {"no items", {}, "ltr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_direction(c.items), c.direction);
  }
  // In a dbusmenu label a single underscore marks the access key, so a literal one has to be
  // doubled.
  EXPECT_EQ(dbusmenu_label("Save_as"), "Save__as");
  // D-Bus strings must be valid UTF-8. The byte 0xff can never occur in UTF-8, so it becomes
  // U+FFFD, encoded as ef bf bd, and the rest of the label survives.
  EXPECT_EQ(dbusmenu_label("\xff" "Open"), "\xef\xbf\xbd" "Open");
}

}  // namespace
}  // namespace varek::framework
