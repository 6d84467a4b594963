// Exports write only to a path the save dialog returned in this run, creating no folder, and whole
// or not at all: an older file stays until the new one is complete, and no temporary file remains.
#include <algorithm>
#include <fstream>

#include "test_support.h"
#include "varek/host/commands.h"
#include "varek/host/whole_file.h"

namespace varek::host {
namespace {

using testing::GrantedPaths;
using testing::names_in;
using testing::read_text;
using testing::TempFolder;


// The cases share one folder and run in order, so the content expected by a later one can come
// from an earlier one: "# Notes" in the respelt case was written by the first.
TEST(ExportFile, OnlyChosenPathsAreWritten) {
  TempFolder folder;
  const auto chosen = folder.path() / "notes.md";
  const auto existing = folder.path() / "backup.json";
  const auto missing_folder = folder.path() / "gone" / "card.png";
  // The path in the absent folder is granted too, so that its export gets past the permission
  // check and fails in the file system. `other.txt` is left out although it exists.
  GrantedPaths grants({chosen, existing, missing_folder});
  // The old text is longer than the "{}" that replaces it, so writing over it without truncation
  // would leave a visible tail.
  std::ofstream(existing) << "an older and much longer backup";
  std::ofstream(folder.path() / "other.txt") << "keep";

  struct Case {
    const char* name;
    std::string path;
    std::string data;
    std::string error;  // empty: written
    std::string content_after;
  };
  // Starts with the quote that closes the path in the message. The relative case has already
  // written that quote, so it drops this one with substr(1).
  const std::string refused = "\": only a path chosen in the save dialog can be written";
  const Case cases[] = {
      {"a chosen path", chosen.string(), "# Notes", "", "# Notes"},
      {"a chosen path that exists is replaced", existing.string(), "{}", "", "{}"},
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
    // Read after failures as well: a refused export must leave the earlier content, or no content
    // where there was no file.
    EXPECT_EQ(read_text(c.path), c.content_after);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone")) << "no folder is created";
  // A relative path would land in the working directory and not in the test's folder, so it is
  // looked for there.
  EXPECT_FALSE(std::filesystem::exists("notes.md"));
  EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"backup.json", "notes.md", "other.txt"}))
      << "no temporary file is left";
}

TEST(WholeFile, OldFileStaysUntilCommit) {
  TempFolder folder;
  const auto target = folder.path() / "backup.json";
  std::ofstream(target) << "the old backup";
  // A crash of an earlier run left a named temporary file of this target, and one of another.
  const std::string leftover = ".backup.json.varek-0123456789abcdef.part";
  const std::string foreign = ".other.json.varek-0123456789abcdef.part";
  std::ofstream(folder.path() / leftover) << "half";
  std::ofstream(folder.path() / foreign) << "half";
  {
    // The block ends without a commit, so leaving it destroys the writer and must discard the text
    // written so far.
    auto file = WholeFile::beside(target);
    ASSERT_TRUE(file) << file.error_text();
    ASSERT_TRUE(file->write("a new backup, never committed"));
    EXPECT_EQ(read_text(target), "the old backup") << "the old file stays while the new one is written";
  }
  EXPECT_EQ(read_text(target), "the old backup") << "a write that was not committed changes nothing";
  EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{foreign, "backup.json"}))
      << "only this target's leftover is removed";

  auto file = WholeFile::beside(target);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write("the new backup"));
  ASSERT_TRUE(file->commit());
  EXPECT_EQ(read_text(target), "the new backup");
  // The writer is still alive here, so its temporary name must be gone as soon as commit returns,
  // not when the object is destroyed.
  EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{foreign, "backup.json"}));
}

TEST(WholeFile, TemporaryNames) {
  const std::filesystem::path target = "/somewhere/notes.md";
  struct Case { const char* name; const char* file; bool temporary; };
  // Each refused name breaks one part of the form. "notes.mdx" begins with the target's name, so a
  // mere prefix match would wrongly accept it and delete another file's temporary.
  const Case cases[] = {
      {"the form it writes", ".notes.md.varek-00ff00ff00ff00ff.part", true},
      {"the target itself", "notes.md", false},
      {"another target's", ".notes.mdx.varek-00ff00ff00ff00ff.part", false},
      {"capital digits", ".notes.md.varek-00FF00FF00FF00FF.part", false},
      {"a short random part", ".notes.md.varek-00ff.part", false},
      {"another ending", ".notes.md.varek-00ff00ff00ff00ff.tmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_temporary_name_of(target, c.file), c.temporary);
  }
}

// Renaming a finished file onto the link's own path would replace the link and leave the real file
// old. Both checks are needed: the link is still a link, and the file it points to has the new
// text.
TEST(WholeFile, WritesThroughASymbolicLink) {
  TempFolder folder;
  const auto real = folder.path() / "real.json";
  const auto link = folder.path() / "link.json";
  std::ofstream(real) << "old";
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(write_file_whole(link, Bytes{'n', 'e', 'w'}));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_text(real), "new");
}

}  // namespace
}  // namespace varek::host
