// The converted book's cache in a temporary data folder: kept beside its book, read back, gone
// with the book and whenever the book file is replaced (an import again, a restore), and never
// in a backup.
#include "varek/host/book_cache.h"

#include <fstream>
#include <functional>

#include "test_support.h"
#include "varek/framework/invocation.h"
#include "varek/host/backup_commands.h"
#include "varek/host/backup_scan.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::FixedAppPaths;
using testing::GrantedPaths;
using testing::names_in;
using testing::read_text;
using testing::TempFolder;

constexpr const char* kId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The cache takes the book's id with its own extension, in the same folder as the book.
std::string cache_name() { return std::string(kId) + ".pages"; }
// The extension is pdf for Markdown books too: the tests below store with the format md and find
// the file under this name.
std::string book_name() { return std::string(kId) + ".pdf"; }

TEST(BookCache, KeptBesideTheBookAndReadBack) {
  TempFolder data;
  FixedAppPaths app(data.path());
  const auto books = data.path() / "books";
  // The book comes first, because a cache for an id without a book file is refused.
  ASSERT_TRUE(file_put(app, kId, bytes_of("# A book"), "md"));

  // A missing cache is a success with no bytes, so a caller tells it from a failure by the result
  // and not by the length.
  auto none = book_cache_get(app, kId);
  ASSERT_TRUE(none) << none.error_text();
  EXPECT_TRUE(none->empty()) << "no cache yet answers no bytes";

  // The longer content goes first on purpose: writing 5 bytes over 19 without cutting the file
  // would leave 14 old ones behind.
  ASSERT_TRUE(book_cache_put(app, kId, bytes_of("first pages, longer")));
  ASSERT_TRUE(book_cache_put(app, kId, bytes_of("pages")));
  EXPECT_EQ(*book_cache_get(app, kId), bytes_of("pages")) << "replaced whole, not merged";
  // Every form of the id names the same file.
  EXPECT_EQ(*book_cache_get(app, "0B7E5B4A-1C2D-4E3F-8A9B-0C1D2E3F4A5B"), bytes_of("pages"));
  // The expected names are in alphabetical order, where ".pages" comes before ".pdf".
  EXPECT_EQ(names_in(books), (std::vector<std::string>{cache_name(), book_name()})) << "no temporary file stays";
  EXPECT_EQ(*file_get(app, kId), bytes_of("# A book")) << "the book file is untouched";
}

TEST(BookCache, Refusals) {
  TempFolder data;
  FixedAppPaths app(data.path());
  struct Case { const char* name; std::string id; std::string error; };
  // The second id would lead out of the books folder if it were used as a file name. It is refused
  // as a UUID because it has six characters.
  const Case cases[] = {
      {"a book without a file", kId, std::string("no book file for ") + kId + ": its pages are not kept"},
      {"an id that is no UUID", "../app", "invalid UUID length: expected 32, 36, 38 or 45 characters, found 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto put = book_cache_put(app, c.id, bytes_of("pages"));
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error_text(), c.error);
  }
  // The first case has a valid id, so this shows that its refusal came without leaving a cache
  // file.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "books" / cache_name()));
}

TEST(BookCache, GoesWhenTheBookFileChangesOrGoes) {
  TempFolder data;
  FixedAppPaths app(data.path());
  const auto backup = data.path() / "backup.json";
  GrantedPaths chosen({backup});
  const std::string stored = "# Restored";
  {
    std::ofstream out(backup, std::ios::binary);
    out << "{\"files\":{\"" << kId << "\":\"" << framework::base64_encode(bytes_of(stored)) << "\"}}";
  }
  // The opening is 11 characters, the id 36, and the closing quote, colon and opening quote 3, so
  // the text starts at 50. The ten stored bytes become 16 characters, which puts the end at 66.
  const std::uint64_t start = std::string("{\"files\":{\"").size() + std::string(kId).size() + 3;
  const std::uint64_t end = start + framework::base64_encode(bytes_of(stored)).size();

  // The change is kept as a function and runs later, inside the loop, once the old book and its
  // cache are in place.
  struct Case { const char* name; std::function<Result<void>()> change; bool book_stays; };
  const Case cases[] = {
      {"the book imported again", [&] { return file_put(app, kId, bytes_of("# New"), "md"); }, true},
      {"the book restored from a backup",
       [&] { return restore_backup_book(app, chosen, backup.string(), kId, start, end, "md"); }, true},
      {"the book removed", [&] { return file_delete(app, kId); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: storing a book drops its cache, so the cache has to be put after it.
    ASSERT_TRUE(file_put(app, kId, bytes_of("# Old"), "md"));
    ASSERT_TRUE(book_cache_put(app, kId, bytes_of("pages of the old book")));
    auto changed = c.change();
    ASSERT_TRUE(changed) << changed.error_text();
    // Asking for the cache of a removed book is no error either; it answers no bytes, like a book
    // not yet converted.
    EXPECT_TRUE(book_cache_get(app, kId)->empty()) << "the next opening converts the book again";
    // Looks at the folder as well, because an empty answer alone would not show that the old pages
    // are off the disk.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "books" / cache_name()));
    EXPECT_EQ(std::filesystem::exists(data.path() / "books" / book_name()), c.book_stays);
  }
  // The last case removed the book, so this stores the same id afresh, now with another format.
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-restored"), "pdf"));
  EXPECT_EQ(*file_get(app, kId), bytes_of("%PDF-restored"));
}

TEST(BookCache, LeftOutOfBackups) {
  TempFolder data;
  FixedAppPaths app(data.path());
  ASSERT_TRUE(file_put(app, kId, bytes_of("# Book"), "md"));
  ASSERT_TRUE(book_cache_put(app, kId, bytes_of("CACHED-PAGES")));
  const auto target = data.path() / "backup.json";
  GrantedPaths grants({target});
  ASSERT_TRUE(export_backup(app, grants, target.string(), "{\"files\":{", {kId}, "}}"));
  // Compares the whole file, so the cache would show whether it came as an entry of its own or in
  // place of the book.
  EXPECT_EQ(read_text(target), std::string("{\"files\":{\"") + kId + "\":\"" +
                                   framework::base64_encode(bytes_of("# Book")) + "\"}}");
}

}  // namespace
}  // namespace varek::host
