// Book files in a temporary data folder: the content check, one file per UUID whatever the id
// form, replacement through "<id>.pending", and the refusals that write nothing.
#include "varek/host/book_files.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>

#include "test_support.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::FixedAppPaths;
using testing::TempFolder;

// Lower-case, hyphenated form of the id, 36 characters long. File names on disk use this form, so
// expected paths are built from it even when a test passes another form.
constexpr const char* kId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// `size` bytes of filler with "%PDF-" starting at `offset`.
Bytes pdf_marker_at(std::size_t offset, std::size_t size) {
  // Spaces can't be mistaken for part of the marker. The loop clips the marker at the end of the
  // data: offset 1020 in 1024 bytes writes "%PDF" at 1020 to 1023 and drops the "-".
  Bytes data(size, ' ');
  for (std::size_t i = 0; i < 5 && offset + i < size; ++i) data[offset + i] = "%PDF-"[i];
  return data;
}

Bytes read_file(const std::filesystem::path& path) {
  // Reads the disk directly, so a check of the bytes doesn't depend on file_get. A file that can't
  // be opened yields empty Bytes rather than an error.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // A folder that doesn't exist counts as empty. Without this test the directory iterator would
  // throw.
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order, so the names are sorted before they are compared
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BookFiles, ContentCheck) {
  struct Case {
    const char* name;
    std::optional<std::string> format;
    Bytes data;
    bool accepted;
  };
  // Sizes and offsets sit on both sides of the limits. A PDF marker must start at offset 0 to 1023
  // and be complete: 1019 + 5 = 1024 just fits in 1024 bytes, while 1020 + 5 does not. With no
  // format given the data must pass as a PDF, but an empty format string is refused. Format names
  // are case-sensitive. EPUB and DOCX need the four bytes 50 4b 03 04 in front, while md and txt
  // take any bytes, even none.
  const Case cases[] = {
      {"marker at the start", "pdf", bytes_of("%PDF-1.7\n"), true},
      {"exactly the marker, no format", std::nullopt, bytes_of("%PDF-"), true},
      {"marker ends at byte 1,024", "pdf", pdf_marker_at(1019, 1024), true},
      {"marker runs past the end", "pdf", pdf_marker_at(1020, 1024), false},
      {"marker starts at offset 1,023 of a longer file", "pdf", pdf_marker_at(1023, 4096), true},
      {"marker starts at offset 1,024", "pdf", pdf_marker_at(1024, 4096), false},
      {"only four bytes of the marker", std::nullopt, bytes_of("%PDF"), false},
      {"empty pdf", "pdf", {}, false},
      {"upper-case format", "PDF", bytes_of("%PDF-1.7"), false},
      {"other name for markdown", "markdown", bytes_of("# x"), false},
      {"empty format", "", bytes_of("%PDF-1.7"), false},
      {"epub with a local-file header", "epub", {0x50, 0x4b, 0x03, 0x04}, true},
      {"docx with a local-file header", "docx", {0x50, 0x4b, 0x03, 0x04, 0x14}, true},
      {"empty ZIP is not a local-file header", "epub", {0x50, 0x4b, 0x05, 0x06}, false},
      {"docx that is only PK", "docx", {0x50, 0x4b}, false},
      {"epub that is a PDF", "epub", bytes_of("%PDF-1.7"), false},
      {"empty markdown", "md", {}, true},
      {"any text", "txt", {0x00, 0xff}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = check_book_content(c.format, c.data);
    EXPECT_EQ(checked.has_value(), c.accepted);
    // An unknown format and wrong content give the same error text, so a caller can't tell them
    // apart by the message.
    if (!checked) {
      EXPECT_EQ(checked.error_text(), kInvalidBookFormat);
    }
  }
}

// Every form is used to store and then read back through all five forms, which gives 25 reads. All
// of them must reach one file.
TEST(BookFiles, EveryIdFormNamesTheLowerCaseFile) {
  const char* forms[] = {"0B7E5B4A-1C2D-4E3F-8A9B-0C1D2E3F4A5B", "0b7e5b4a1c2d4e3f8a9b0c1d2e3f4a5b",
                         "{0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b}",
                         "URN:uuid:0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b",
                         "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b"};
  TempFolder folder;
  FixedAppPaths app(folder.path());
  const auto books = folder.path() / "books";
  int version = 0;
  for (const char* put_form : forms) {
    SCOPED_TRACE(std::string("stored as ") + put_form);
    // The counter makes the content differ on each pass, from "%PDF-version 1" to "%PDF-version
    // 5". A put that left the previous file in place would be caught by the reads below.
    Bytes data = bytes_of("%PDF-version " + std::to_string(++version));
    ASSERT_TRUE(file_put(app, put_form, data, "pdf").has_value());
    // Exactly one name is expected after each put. A form that leaked into the file name would
    // show up as a second entry, and so would a pending file left behind.
    EXPECT_EQ(names_in(books), std::vector<std::string>{std::string(kId) + ".pdf"});
    EXPECT_EQ(book_file_path(app, put_form)->string(),
              (books / (std::string(kId) + ".pdf")).string());
    for (const char* get_form : forms) {
      SCOPED_TRACE(std::string("read as ") + get_form);
      auto got = file_get(app, get_form);
      ASSERT_TRUE(got.has_value()) << got.error_text();
      EXPECT_EQ(*got, data);
    }
  }
}

TEST(BookFiles, StoreReadReplaceDelete) {
  TempFolder folder;
  // Two levels of the data folder are missing, so the first put has to create the whole chain and
  // not just books/.
  FixedAppPaths app(folder.path() / "not-yet" / "org.varek.reader");
  const auto books = folder.path() / "not-yet" / "org.varek.reader" / "books";
  const auto book_file = books / (std::string(kId) + ".pdf");

  // The data folder and books/ are created by the first put.
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-first, longer"), std::nullopt).has_value());
  // The second content is 6 bytes and the first was 18, so writing over the old file without
  // cutting it would leave a visible tail.
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-2"), "pdf").has_value());
  EXPECT_EQ(*file_get(app, kId), bytes_of("%PDF-2")) << "replaced, not merged";
  EXPECT_EQ(names_in(books), std::vector<std::string>{std::string(kId) + ".pdf"});

  // Any format is still stored under .pdf; an empty text file is an empty file.
  ASSERT_TRUE(file_put(app, kId, {}, "md").has_value());
  EXPECT_EQ(std::filesystem::file_size(book_file), 0u);
  // An empty file is read successfully as empty Bytes. That differs from a missing file, which is
  // an error further down.
  EXPECT_EQ(*file_get(app, kId), Bytes{});

  ASSERT_TRUE(file_delete(app, kId).has_value());
  EXPECT_FALSE(std::filesystem::exists(book_file));
  EXPECT_TRUE(file_delete(app, kId).has_value()) << "deleting a missing file is no error";
  // Unlike delete, a read of a missing file fails, and its message carries the full path and the
  // system's reason.
  auto missing = file_get(app, kId);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error_text(),
            "cannot open " + book_file.string() + ": No such file or directory");
}

TEST(BookFiles, LeftoverPendingFileIsReused) {
  TempFolder folder;
  FixedAppPaths app(folder.path());
  const auto books = folder.path() / "books";
  std::filesystem::create_directories(books);
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before
  // file_put runs. Its 10,000 bytes far exceed the 8 bytes of "%PDF-new": if the put reused the
  // file without truncating it, the tail would end up in the book.
  std::ofstream(books / (std::string(kId) + ".pending"), std::ios::binary)
      << std::string(10000, 'x');
  std::ofstream(books / (std::string(kId) + ".pdf"), std::ios::binary) << "%PDF-old";
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-new"), "pdf").has_value());
  EXPECT_EQ(names_in(books), std::vector<std::string>{std::string(kId) + ".pdf"});
  EXPECT_EQ(read_file(books / (std::string(kId) + ".pdf")), bytes_of("%PDF-new"));
}

TEST(BookFiles, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    bool has_data_folder;
    std::string id;
    std::optional<std::string> format;
    Bytes data;
    std::string error;
  };
  // The cases with two faults fix the order of the checks: the format is judged before the id and
  // before the data folder. In the first row both "hello" and "abc" are wrong, and the format
  // error wins.
  const Case cases[] = {
      {"bad format before a bad id", true, "abc", "pdf", bytes_of("hello"),
       "Invalid or unsupported book format"},
      {"bad format before a missing data folder", false, kId, "zip", bytes_of("PK"),
       "Invalid or unsupported book format"},
      {"bad id", true, "abc", "pdf", bytes_of("%PDF-"),
       "invalid UUID length: expected 32, 36, 38 or 45 characters, found 3"},
      {"no data folder", false, kId, "pdf", bytes_of("%PDF-"), "unknown path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    FixedAppPaths app(c.has_data_folder ? std::optional(folder.path()) : std::nullopt);
    auto put = file_put(app, c.id, c.data, c.format);
    ASSERT_FALSE(put.has_value());
    EXPECT_EQ(put.error_text(), c.error);
    // The list covers the data folder itself, so even an empty books/ left by a refused put would
    // fail here.
    EXPECT_TRUE(names_in(folder.path()).empty());
  }
  // Reading and deleting need a data folder as much as storing does, and report its absence with
  // the same text.
  FixedAppPaths nowhere(std::nullopt);
  EXPECT_EQ(file_get(nowhere, kId).error_text(), "unknown path");
  EXPECT_EQ(file_delete(nowhere, kId).error_text(), "unknown path");
  TempFolder folder;
  FixedAppPaths app(folder.path());
  EXPECT_EQ(file_get(app, "abc").error_text(),
            "invalid UUID length: expected 32, 36, 38 or 45 characters, found 3");
  EXPECT_EQ(file_delete(app, "abc").error_text(),
            "invalid UUID length: expected 32, 36, 38 or 45 characters, found 3");
}

TEST(BookFiles, FileSystemFailuresKeepTheOlderFile) {
  TempFolder folder;
  FixedAppPaths app(folder.path());
  const auto books = folder.path() / "books";
  const auto book_file = books / (std::string(kId) + ".pdf");
  const auto pending = books / (std::string(kId) + ".pending");

  // "books" is a file: the folder cannot be made.
  std::ofstream(books) << "not a folder";
  auto put = file_put(app, kId, bytes_of("%PDF-"), "pdf");
  ASSERT_FALSE(put.has_value());
  EXPECT_NE(put.error_text().find("cannot create folder " + books.string()), std::string::npos)
      << put.error_text();
  // The blocking file has to go, or the next put would fail for the same reason.
  std::filesystem::remove(books);

  // The pending name is taken by a folder: the write fails and the older book stays whole.
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-old"), "pdf").has_value());
  // A folder can't be opened for writing, so the put stops before it touches the final name.
  std::filesystem::create_directory(pending);
  put = file_put(app, kId, bytes_of("%PDF-new"), "pdf");
  ASSERT_FALSE(put.has_value());
  EXPECT_EQ(put.error_text(), "cannot create " + pending.string() + ": Is a directory");
  EXPECT_EQ(read_file(book_file), bytes_of("%PDF-old"));
  std::filesystem::remove(pending);

  // The final name is taken by a folder: the rename fails and the new bytes go with it.
  std::filesystem::remove(book_file);
  // The inner folder keeps the blocking folder non-empty, so a removal call that accepts empty
  // folders could not delete it either.
  std::filesystem::create_directories(book_file / "inside");
  put = file_put(app, kId, bytes_of("%PDF-new"), "pdf");
  ASSERT_FALSE(put.has_value());
  EXPECT_NE(put.error_text().find("cannot rename"), std::string::npos) << put.error_text();
  // The bytes were already written when the rename failed, so the put has to remove its pending
  // file itself.
  EXPECT_FALSE(std::filesystem::exists(pending));
  // The message says "read", not "open": a folder can be opened for reading here, and the failure
  // comes with the first read.
  EXPECT_EQ(file_get(app, kId).error_text(),
            "cannot read " + book_file.string() + ": Is a directory");
  auto removed = file_delete(app, kId);
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error_text(), "cannot remove " + book_file.string() + ": Is a directory");
}

// Files of this process cannot grow past `bytes` while it lives: a write beyond fails as on a full
// disk, with no mount needed.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. Once it is ignored, the oversized write returns an
    // error instead. This must happen before the limit is lowered.
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    // Starting from the saved values keeps the hard limit as it was. Only the soft limit drops, so
    // the destructor can raise it again without privileges.
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the old signal handler returns, so there is no moment when a large
  // write could kill the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }
  // A copy would restore the limit a second time, and possibly while the first object still needs
  // it.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

TEST(BookFiles, WriteThatRunsOutOfSpaceLeavesOnlyTheOlderFile) {
  TempFolder folder;
  FixedAppPaths app(folder.path());
  const auto books = folder.path() / "books";
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-old"), "pdf").has_value());
  // 262,144 bytes against a limit of 65,536. The marker at offset 0 gets the data past the content
  // check, so the failure comes from the write.
  Bytes large = pdf_marker_at(0, 256 * 1024);
  // Declared outside the block so that the result outlives the limit. The checks then run with
  // normal limits, and output of the test runner to a file is not affected.
  Result<void> put;
  {
    FileSizeLimit limit(64 * 1024);
    put = file_put(app, kId, large, "pdf");
  }
  ASSERT_FALSE(put.has_value());
  EXPECT_NE(put.error_text().find("cannot write"), std::string::npos) << put.error_text();
  // The partly written pending file must be gone, leaving the one name from the first put.
  EXPECT_EQ(names_in(books), std::vector<std::string>{std::string(kId) + ".pdf"});
  EXPECT_EQ(read_file(books / (std::string(kId) + ".pdf")), bytes_of("%PDF-old"));
}

}  // namespace
}  // namespace varek::host
