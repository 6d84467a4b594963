// Exports write only to a path the save dialog returned in this run, in place, creating no folder.
#include <fstream>

#include "test_support.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::GrantedPaths;
using testing::TempFolder;

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExportFile, OnlyChosenPathsAreWritten) {
  TempFolder folder;
  const auto chosen = folder.path() / "notes.md";
  const auto existing = folder.path() / "backup.json";
  const auto missing_folder = folder.path() / "gone" / "card.png";
  GrantedPaths grants({chosen, existing, missing_folder});
  std::ofstream(existing) << "an older and much longer backup";
  std::ofstream(folder.path() / "other.txt") << "keep";

  struct Case {
    const char* name;
    std::string path;
    std::string data;
    std::string error;  // empty: written
    std::string content_after;
  };
  const std::string refused = "\": only a path chosen in the save dialog can be written";
  const Case cases[] = {
      {"a chosen path", chosen.string(), "# Notes", "", "# Notes"},
      {"a chosen path that exists is truncated", existing.string(), "{}", "", "{}"},
      {"a path never chosen", (folder.path() / "other.txt").string(), "evil",
       "refused to export to \"" + (folder.path() / "other.txt").string() + refused, "keep"},
      {"the same file spelt another way", (folder.path() / "." / "notes.md").string(), "evil",
       "refused to export to \"" + (folder.path() / "." / "notes.md").string() + refused,
       "# Notes"},
      {"a relative path", "notes.md", "evil",
       "refused to export to \"notes.md\"" + refused.substr(1), ""},
      {"a chosen path whose folder is gone", missing_folder.string(), "png",
       "cannot create " + missing_folder.string() + ": No such file or directory", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto exported = export_file(grants, c.path, Bytes(c.data.begin(), c.data.end()));
    if (c.error.empty()) {
      EXPECT_TRUE(exported.has_value()) << exported.error_text();
    } else {
      ASSERT_FALSE(exported.has_value());
      EXPECT_EQ(exported.error_text(), c.error);
    }
    EXPECT_EQ(read_text(c.path), c.content_after);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone")) << "no folder is created";
  EXPECT_FALSE(std::filesystem::exists("notes.md"));
}

}  // namespace
}  // namespace varek::host
