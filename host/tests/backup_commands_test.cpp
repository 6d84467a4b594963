// The backup's own commands in a temporary data folder: the backup file written by the host is the
// page's document with each book's Base64 in place, and a book stored in pieces replaces the book
// file only when it is whole and passes its format's check.
#include <algorithm>
#include <fstream>

#include "test_support.h"
#include "varek/framework/invocation.h"
#include "varek/host/backup_commands.h"
#include "varek/host/book_files.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::FixedAppPaths;
using testing::GrantedPaths;
using testing::names_in;
using testing::read_text;
using testing::TempFolder;

constexpr const char* kId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
constexpr const char* kOther = "1b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

// Copies by the view's length, so an empty text gives zero bytes. A literal passed here ends at
// its first NUL, because the view is made from a char pointer.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }


// Fills a book with the same bytes on every run, so a file can be compared with a second call's
// result. The shift keeps bits 3 to 10, so the pattern repeats after 2048 bytes; byte 8, the first
// after the marker, is (8 * 7919 + 13) >> 3 = 7920, stored as 240.
Bytes book_of(std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 7919 + 13) >> 3);
  const char* marker = "%PDF-1.7";
  // The minimum keeps the copy inside a book shorter than the eight marker characters; a size of 0
  // copies nothing.
  std::copy(marker, marker + std::min<std::size_t>(size, 8), data.begin());
  return data;
}

TEST(ExportBackup, WritesTheDocumentWithEachBookInPlace) {
  TempFolder data;
  FixedAppPaths app(data.path());
  // One book larger than a piece of the encoder, one of a size that needs padding, one empty.
  const Bytes big = book_of(3 * 1024 * 1024 * 2 + 5);
  // Ten bytes are three groups and one byte, so the Base64 is 16 characters ending in two pads.
  // The big book is 6291461 bytes, two over a whole group, and ends in one pad.
  const Bytes small = book_of(10);
  ASSERT_TRUE(file_put(app, kId, big, std::nullopt));
  ASSERT_TRUE(file_put(app, kOther, small, std::nullopt));
  const auto target = data.path() / "backup.json";
  // The stream is a temporary that closes at the end of the statement, so the old text is on disk
  // before the export has to replace it.
  std::ofstream(target) << "the old backup";
  GrantedPaths grants({target});

  // The prefix stops inside the open files object and the suffix closes both objects. The export
  // adds the quoted ids, the Base64 and the comma between two books, in the order of the ids
  // given.
  ASSERT_TRUE(export_backup(app, grants, target.string(), R"({"books":[],"files":{)", {kId, kOther}, "}}"));
  EXPECT_EQ(read_text(target), std::string(R"({"books":[],"files":{")") + kId + R"(":")" + framework::base64_encode(big) +
                                   R"(",")" + kOther + R"(":")" + framework::base64_encode(small) + R"("}})");

  struct Case { const char* name; std::string path; std::vector<std::string> books; std::string error; };
  // The second case names a book that exists before one that does not, so the failure comes with a
  // readable book already in the list. The target must still hold the earlier export.
  const Case refused[] = {
      {"a path never chosen", (data.path() / "other.json").string(), {kId},
       "refused to export to \"" + (data.path() / "other.json").string() +
           "\": only a path chosen in the save dialog can be written"},
      {"a book without a file", target.string(), {kId, "2b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b"},
       "cannot open " + (data.path() / "books" / "2b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b.pdf").string() +
           ": No such file or directory"},
  };
  // This is the good export from above, not the first old text, so both refusals are measured
  // against a complete backup.
  const std::string before = read_text(target);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto written = export_backup(app, grants, c.path, "{", c.books, "}");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error_text(), c.error);
    EXPECT_EQ(read_text(target), before) << "the older backup stays whole";
  }
  // The exact list also shows that the refused path, other.json, was not created.
  EXPECT_EQ(names_in(data.path()), (std::vector<std::string>{"backup.json", "books"})) << "no temporary file remains";
}

TEST(FilePieces, Base64PiecesDecodeAsTheRestoreCheckedThem) {
  struct Case { const char* name; std::string text; std::string bytes; std::string error; };
  const std::string alphabet_error = "a Base64 piece holds a character outside the alphabet";
  // Nine characters leave one over two groups of four, and its six bits cannot fill a byte. The
  // three-pad text is five characters long, so it gets this error and not the alphabet's.
  const std::string length_error = "a Base64 piece has a length no Base64 text has";
  // In the case of unused bits, g is 32 and h is 33: they differ in the low four bits, which the
  // last byte drops, so both texts end in F. The 64 alphabet characters give 48 bytes starting
  // with a zero, so the expected string needs its explicit length; the literal alone would be
  // empty.
  const Case cases[] = {
      {"a piece of whole groups", "JVBERi0x", "%PDF-1", ""},
      {"two pads", "JVBERg==", "%PDF", ""},
      {"one pad", "JVBERi0=", "%PDF-", ""},
      {"the last piece unpadded", "JVBERi0", "%PDF-", ""},
      {"unused bits ignored, as atob does", "JVBERh==", "%PDF", ""},
      {"empty", "", "", ""},
      {"every character of the alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
       std::string("\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97\x61\x96\x9b\x71"
                   "\xd7\x9f\x82\x18\xa3\x92\x59\xa7\xa2\x9a\xab\xb2\xdb\xaf\xc3\x1c\xb3\xd3\x5d\xb7\xe3\x9e\xbb\xf3\xdf\xbf",
                   48),
       ""},
      {"one character over a group", "JVBERi0xL", "", length_error},
      {"a pad inside", "JV=ERi0x", "", alphabet_error},
      {"three pads", "JV===", "", length_error},
      {"a line break", "JVBE\nRi0", "", alphabet_error},
      {"URL-safe alphabet", "JVBE-_0x", "", alphabet_error},
      {"a byte above 127", "JVBE\xc3\xa9i0", "", alphabet_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = decode_base64_text(bytes_of(c.text));
    // An empty error means the text must decode. This also covers the empty text, which is a
    // success with zero bytes.
    if (c.error.empty()) {
      ASSERT_TRUE(decoded) << decoded.error_text();
      EXPECT_EQ(*decoded, bytes_of(c.bytes));
    } else {
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error_text(), c.error);
    }
  }
}

// The cases share one folder and run in order, so the book one case leaves is what the next starts
// with. The "%PDF-" left by the third case must survive the two refusals after it.
TEST(FilePieces, BookIsReplacedOnlyWhenWholeAndChecked) {
  TempFolder data;
  FixedAppPaths app(data.path());
  const auto book = data.path() / "books" / (std::string(kId) + ".pdf");
  const auto pending = data.path() / "books" / (std::string(kId) + ".pending");
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-old"), std::nullopt));

  // An empty error means the piece must be accepted.
  struct Piece { std::uint64_t offset; std::string data; std::string error; };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    // The length given to the finish, which must equal what the pending file holds.
    std::uint64_t size;
    std::optional<std::string> format;
    std::string finish_error;  // empty: stored
    std::string book_after;
  };
  const std::string p = pending.string();
  const Case cases[] = {
      {"pieces in order", {{0, "%PDF-", ""}, {5, "new", ""}}, 8, "pdf", "", "%PDF-new"},
      {"a first piece starts afresh", {{0, "junk", ""}, {0, "%PDF-2", ""}}, 6, std::nullopt, "", "%PDF-2"},
      {"a piece out of order is refused", {{0, "%PDF-", ""}, {9, "x", "a piece of " + p + " arrived at byte 9 but the file holds 5"}},
       5, "pdf", "", "%PDF-"},
      {"a book that is not whole stays out", {{0, "%PDF-3", ""}}, 9, "pdf", p + " holds 6 bytes, not 9", "%PDF-"},
      {"content refused by the format's check", {{0, "not a pdf", ""}}, 9, "pdf", kInvalidBookFormat, "%PDF-"},
      {"an empty text book", {{0, "", ""}}, 0, "md", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& piece : c.pieces) {
      // Offset 0 begins the pending file anew, and a later offset must equal its present length:
      // after the five bytes of "%PDF-", 5 is accepted and 9 is refused.
      auto put = file_put_piece(app, kId, piece.offset, bytes_of(piece.data));
      EXPECT_EQ(put ? std::string() : put.error_text(), piece.error);
    }
    // The name becomes a string because comparing two char pointers would compare addresses. This
    // case runs first, so the book still has its original content.
    if (c.name == std::string("pieces in order")) {
      EXPECT_EQ(read_text(book), "%PDF-old") << "untouched until the finish";
    }
    // The finish also runs after a refused piece. The five bytes accepted before it are still
    // pending, so a size of 5 completes the book.
    auto finished = file_put_finish(app, kId, c.size, c.format);
    EXPECT_EQ(finished ? std::string() : finished.error_text(), c.finish_error);
    EXPECT_EQ(read_text(book), c.book_after);
    // Checked after success and failure alike: a failed finish drops the pieces, so they cannot be
    // completed later.
    EXPECT_FALSE(std::filesystem::exists(pending)) << "no pending file stays after the finish";
  }
}

TEST(FilePieces, LeftoversOfACrashAreRemovedAtStart) {
  TempFolder data;
  FixedAppPaths app(data.path());
  ASSERT_TRUE(file_put(app, kId, bytes_of("%PDF-whole"), std::nullopt));
  // A first piece without a finish leaves the pending file a crash would leave.
  ASSERT_TRUE(file_put_piece(app, kOther, 0, bytes_of("%PDF-ha")));
  remove_pending_books(data.path());
  EXPECT_EQ(names_in(data.path() / "books"), (std::vector<std::string>{std::string(kId) + ".pdf"}));
  remove_pending_books(data.path() / "nowhere");  // no books folder: nothing to do
}

}  // namespace
}  // namespace varek::host
