// The restore read by the host: the scanner finds the same texts as the page's reader in the shared
// cases, however the file is cut into pieces; the outline is only given for a file chosen in the
// open dialog; a book is restored from its stretch of the file only when it is whole and checked;
// and the commands answer from a thread of their own through the window thread.
#include <fstream>

#include "fake_app.h"
#include "test_support.h"
#include "varek/framework/bridge_reader.h"
#include "varek/framework/invocation.h"
#include "varek/host/backup_commands.h"
#include "varek/host/backup_scan.h"
#include "varek/host/book_files.h"
#include "varek/host/command_handler.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::FixedAppPaths;
using testing::GrantedPaths;
using testing::names_in;
using testing::read_text;
using testing::TempFolder;

constexpr const char* kId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

// Turns each pair of digits into one byte, so "c3a9" gives two. An odd last digit is dropped, and
// a pair that does not start with a hex digit makes stoi throw.
std::string hex_bytes(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A fixture text: its parts joined (see the fixture's "about").
std::string joined(const nlohmann::json& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (part.is_string()) {
      out += part.get<std::string>();
    } else if (part.contains("hex")) {
      out += hex_bytes(part["hex"].get<std::string>());
    } else {
      // A part that is neither a string nor hex must have both members: "AB" with times 3 adds
      // ABABAB, and 0 adds nothing. This keeps long texts short in the fixture.
      for (int i = 0; i < part["times"].get<int>(); ++i) out += part["repeat"].get<std::string>();
    }
  }
  return out;
}

// A fixture that cannot be opened or parsed throws here. One without the cases member gives null,
// whose size is 0, so the caller's check of the count fails instead of passing with nothing
// tested.
nlohmann::json scan_cases() {
  std::ifstream in(std::string(VAREK_FIXTURES_DIR) + "/backup_scan_cases.json");
  return nlohmann::json::parse(in)["cases"];
}

// Rebuilds the outline by putting @ and the index in place of each found range. The ranges must
// ascend without overlap, or the unsigned subtraction wraps. For {"a":"QUJD"} the range 6 to 10
// gives {"a":"@0"}; the quotes lie outside the range and stay.
std::string document_of(const std::string& text, const std::vector<FoundText>& found) {
  std::string out;
  std::uint64_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    out += text.substr(kept, found[i].start - kept) + "@" + std::to_string(i);
    kept = found[i].end;
  }
  // Whatever follows the last range is kept; with nothing found this is the whole text.
  return out + text.substr(kept);
}

TEST(BackupScanner, FindsTheTextsThePageFinds) {
  auto cases = scan_cases();
  ASSERT_GT(cases.size(), 10u);
  for (const auto& c : cases) {
    const std::string text = joined(c["text"]);
    // Pieces of one byte cut the text at every position, including inside escapes and multibyte
    // characters, so the scanner has to carry its state from call to call. The last size is 1 MiB,
    // which takes a shorter text in one call.
    for (std::size_t piece : {1, 2, 3, 7, 1 << 20}) {
      SCOPED_TRACE(c["name"].get<std::string>() + ", pieces of " + std::to_string(piece));
      // A new scanner for each size, because found texts and position carry over between calls.
      BackupScanner scanner;
      // The minimum shortens the last piece: ten bytes in pieces of 3 are read as 3, 3, 3 and 1.
      // An empty text makes no call at all.
      for (std::size_t at = 0; at < text.size(); at += piece) {
        scanner.scan(reinterpret_cast<const std::uint8_t*>(text.data()) + at, std::min(piece, text.size() - at));
      }
      const auto& found = scanner.found();
      EXPECT_EQ(document_of(text, found), joined(c["document"]));
      // Stops here on a different count, because the loop below indexes the expected list by the
      // found one.
      ASSERT_EQ(found.size(), c["texts"].size());
      for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& expected = c["texts"][i];
        // Signed, because -1 stands for no pad. Otherwise it counts from the start of the text,
        // not of the file: QQ== has its first pad at 2.
        EXPECT_EQ(found[i].first_pad, expected["firstPad"].get<std::int64_t>());
        EXPECT_EQ(found[i].padding, expected["padding"].get<std::uint64_t>());
        EXPECT_EQ(found[i].broken, expected["broken"].get<bool>());
        // The head is the start of the text, cut at the limit, or the whole text when that is
        // shorter.
        EXPECT_EQ(found[i].head, text.substr(found[i].start, std::min<std::uint64_t>(kBackupHeadChars, found[i].end - found[i].start)));
      }
    }
  }
}

TEST(ScanBackup, AnswersTheDocumentAndTheTextsOfAChosenFileOnly) {
  TempFolder data;
  const auto chosen = data.path() / "backup.json";
  // The ranges expected below are byte offsets: QUJD begins at byte 26 and QQ== at 37. The
  // two-byte é comes after both, so it moves neither, but it must pass through the outline
  // unchanged.
  const std::string text = R"({"books":[],"files":{"a":"QUJD","b":"QQ=="},"words":"é"})";
  std::ofstream(chosen, std::ios::binary) << text;
  GrantedPaths opened({chosen});

  // Each text is replaced by this marker and its index, so the page can match a place in the
  // document to an entry of the list.
  auto outline = scan_backup(opened, chosen.string(), "@m:");
  ASSERT_TRUE(outline) << outline.error_text();
  const std::string document = R"({"books":[],"files":{"a":"@m:0","b":"@m:1"},"words":"é"})";
  // The document is answered as Base64 of its bytes, so the expected text is encoded before
  // comparing.
  EXPECT_EQ((*outline)["document"], framework::base64_encode(Bytes(document.begin(), document.end())));
  EXPECT_EQ((*outline)["texts"], nlohmann::json::parse(R"([
      {"start":26,"end":30,"firstPad":-1,"padding":0,"broken":false,"head":"QUJD"},
      {"start":37,"end":41,"firstPad":2,"padding":2,"broken":false,"head":"QQ=="}])"));

  struct Case { const char* name; std::string path; std::string error; };
  const std::string other = (data.path() / "other.json").string();
  // The second path leads to the very file that was chosen, but a grant is matched by the path as
  // recorded, without resolving the dot.
  const Case refused[] = {
      {"a file never chosen", other, "refused to read \"" + other + "\": only a file chosen in the open dialog can be read"},
      {"the chosen file by another spelling", (data.path() / "." / "backup.json").string(),
       "refused to read \"" + (data.path() / "." / "backup.json").string() +
           "\": only a file chosen in the open dialog can be read"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto answer = scan_backup(opened, c.path, "@m:");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error_text(), c.error);
  }
}

// A file holding `before`, then the text, then `after`; answers the text's byte range.
struct BackupOnDisk {
  std::filesystem::path path;
  std::uint64_t start;
  // One past the last character, so an empty text has equal start and end.
  std::uint64_t end;
};

// The opening is 15 bytes and the closing 3, so 16 characters of Base64 lie at 15 to 31 in a file
// of 34 bytes; the range errors below quote these numbers. An earlier file at the path is
// overwritten, and the stream closes before the return.
BackupOnDisk write_backup(const std::filesystem::path& path, const std::string& base64) {
  const std::string before = R"({"files":{"x":")";
  std::ofstream(path, std::ios::binary) << before << base64 << "\"}}";
  return {path, before.size(), before.size() + base64.size()};
}

// Content that can be computed again for the comparison, with the PDF marker in front so that it
// passes the format's check. From eight bytes up the marker is whole.
Bytes pdf_of(std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 7919 + 13) >> 3);
  const char* marker = "%PDF-1.7";
  std::copy(marker, marker + std::min<std::size_t>(size, 8), data.begin());
  return data;
}

// Built from the byte range, so zero bytes inside the book do not end the string.
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(RestoreBackupBook, ReplacesTheBookOnlyFromAWholeCheckedText) {
  TempFolder data;
  FixedAppPaths app(data.path());
  const auto book = data.path() / "books" / (std::string(kId) + ".pdf");
  const auto chosen = data.path() / "backup.json";
  // Larger than two pieces of the reader, with padding at its end.
  const Bytes big = pdf_of(3 * 1024 * 1024 * 3 + 1);
  // 9437185 bytes are one over whole groups of three, so the text has 12582916 characters and two
  // pads: three runs of 4 MiB and four characters more.
  const std::string big_text = framework::base64_encode(big);
  // Ten bytes give 16 characters, the last two of them pads.
  const std::string small_text = framework::base64_encode(pdf_of(10));

  struct Case {
    const char* name;
    std::string base64;
    bool granted;
    // Moves of the text's range.
    std::int64_t start_shift;
    // An end moved by 100 turns 31 into 131, past the file's 34 bytes. Moves of 5 and -12 give 20
    // to 19, a range that runs backwards.
    std::int64_t end_shift;
    std::string error;  // empty: restored
    std::string book_after;
  };
  const std::string p = chosen.string();
  const std::string pending = (data.path() / "books" / (std::string(kId) + ".pending")).string();
  // Cut to 13 characters the small text leaves one over and is refused; cut to 14 it leaves two,
  // which still hold the tenth byte. Pads at the end of the first 4 MiB make a piece that is valid
  // by itself but two bytes short, so it takes the size check at the finish to notice.
  const Case cases[] = {
      {"a whole book of several pieces", big_text, true, 0, 0, "", text_of(big)},
      {"a small book with padding", small_text, true, 0, 0, "", text_of(pdf_of(10))},
      {"not a file chosen in the open dialog", small_text, false, 0, 0,
       "refused to read \"" + p + "\": only a file chosen in the open dialog can be read", "%PDF-old"},
      {"bad magic bytes", framework::base64_encode(Bytes{'n', 'o', 't', ' ', 'p', 'd', 'f'}), true, 0, 0,
       kInvalidBookFormat, "%PDF-old"},
      {"a range past the file's end", small_text, true, 0, 100,
       "bytes 15 to 131 lie outside " + p + " of 34 bytes", "%PDF-old"},
      {"a range that ends before it starts", small_text, true, 5, -12,
       "bytes 20 to 19 lie outside " + p + " of 34 bytes", "%PDF-old"},
      {"truncated Base64", small_text.substr(0, 13), true, 0, 0,
       "a Base64 piece has a length no Base64 text has", "%PDF-old"},
      {"a text cut short of its padding", small_text.substr(0, 14), true, 0, 0,
       "", text_of(pdf_of(10))},
      {"padding before the text's end", small_text.substr(0, 8) + "QQ==" + small_text.substr(12), true, 0, 0,
       "a Base64 piece holds a character outside the alphabet", "%PDF-old"},
      {"padding at the end of a piece before the last", big_text.substr(0, 4 * 1024 * 1024 - 2) + "==" + big_text.substr(4 * 1024 * 1024),
       true, 0, 0, pending + " holds " + std::to_string(big.size() - 2) + " bytes, not " + std::to_string(big.size()),
       "%PDF-old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the same old book back before each case, so a refusal is seen by its survival and no
    // case depends on the one before.
    ASSERT_TRUE(file_put(app, kId, Bytes{'%', 'P', 'D', 'F', '-', 'o', 'l', 'd'}, std::nullopt));
    auto backup = write_backup(chosen, c.base64);
    // The case that is not granted gets an empty set, although the file exists and is readable.
    GrantedPaths opened(c.granted ? std::set<std::filesystem::path>{chosen} : std::set<std::filesystem::path>{});
    // The shift is added in unsigned arithmetic, where a negative one wraps round to the right
    // result: 31 and -12 give 19.
    auto restored = restore_backup_book(app, opened, p, kId, backup.start + c.start_shift, backup.end + c.end_shift, "pdf");
    EXPECT_EQ(restored ? std::string() : restored.error_text(), c.error);
    EXPECT_EQ(read_text(book), c.book_after);
    EXPECT_EQ(names_in(data.path() / "books"), (std::vector<std::string>{std::string(kId) + ".pdf"}))
        << "no pending file stays after a finish";
  }
}

TEST(RestoreBackupBook, AnEmptyTextBook) {
  TempFolder data;
  FixedAppPaths app(data.path());
  auto backup = write_backup(data.path() / "backup.json", "");
  GrantedPaths opened({backup.path});
  // Start and end are both 15. An empty range is not refused as a bad one, and the md format
  // accepts a book without content.
  ASSERT_TRUE(restore_backup_book(app, opened, backup.path.string(), kId, backup.start, backup.end, "md"));
  EXPECT_EQ(read_text(data.path() / "books" / (std::string(kId) + ".md")), "");
}

// The commands through the command layer: the work runs on its own thread and answers through
// the window thread's posted tasks; only the open dialog's grants count, not the save dialog's.
TEST(RestoreBackupBook, CommandsAnswerThroughTheWindowThread) {
  TempFolder data;
  auto services = std::make_shared<testing::FakeServices>();
  // The command finds the books folder through these services, so the folder is set before the
  // first call.
  services->data_dir = data.path();
  auto backup = write_backup(data.path() / "backup.json", framework::base64_encode(pdf_of(10)));
  // Recorded as a save grant for now, so the first restore below meets a known path with the wrong
  // kind of permission.
  services->grants.record(backup.path);

  // Takes one command the whole way: the call message is read, handed to the command layer, and
  // the posted tasks are run here until the answer arrives. The test's thread plays the window
  // thread, so without that loop no answer would come.
  auto run = [&](const std::string& name, const nlohmann::json& args) {
    auto invocation = framework::read_call_message(nlohmann::json{{"cmd", name}, {"args", args}}.dump());
    // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can only
    // return void.
    EXPECT_TRUE(invocation);
    auto responder = std::make_shared<testing::RecordingResponder>();
    EXPECT_TRUE(handle_command(framework::AppHandle(services), *invocation, responder));
    EXPECT_TRUE(services->run_posted_until([&] { return responder->answers > 0; }));
    EXPECT_EQ(responder->answers, 1);
    // Returns a copy, so the result can be read after the shared responder is gone.
    return *responder;
  };
  // The same arguments serve before and after the open grant, so the grant is what turns the
  // refusal into a restore.
  const nlohmann::json restore = {{"path", backup.path.string()}, {"id", kId}, {"start", backup.start},
                                  {"end", backup.end}, {"format", "pdf"}};
  auto refused = run("restore_backup_book", restore);
  EXPECT_EQ(refused.error.value_or(""), "refused to read \"" + backup.path.string() +
                                            "\": only a file chosen in the open dialog can be read")
      << "a save grant does not let the page read";

  services->opened.record(backup.path);
  auto outline = run("scan_backup", {{"path", backup.path.string()}, {"marker", "@"}});
  ASSERT_FALSE(outline.error) << *outline.error;
  // The scan's own numbers are what the restore takes, so they must agree with where the text was
  // written.
  EXPECT_EQ(outline.value["texts"][0]["start"], backup.start);
  auto restored = run("restore_backup_book", restore);
  EXPECT_FALSE(restored.error) << *restored.error;
  EXPECT_EQ(read_text(data.path() / "books" / (std::string(kId) + ".pdf")), text_of(pdf_of(10)));

  // The end and the format are both left out; the error names the end.
  auto missing = run("restore_backup_book", {{"path", backup.path.string()}, {"id", kId}, {"start", 0}});
  EXPECT_EQ(missing.error.value_or(""),
            "invalid args `end` for command `restore_backup_book`: command restore_backup_book missing required key end");
}

}  // namespace
}  // namespace varek::host
