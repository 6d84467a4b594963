// The packed assets as served: the resolution order, MIME types, decompression and the policy
// with its nonce.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "varek/framework/app_handle.h"
#include "varek/framework/assets.h"

using namespace varek;
using namespace varek::framework;

namespace {
// Besides the packed assets, these tests cover event names, the data folder and the record of
// chosen save paths. Several are tables of inputs and expected results, with SCOPED_TRACE naming
// the row that failed. The tests share no state. The lookup test builds its tables with this
// helper, which leaves the contents empty, because only paths matter there, and hands them over in
// path order whatever order the test lists them in.
std::vector<PackedAsset> table_of(const std::vector<const char*>& paths) {
  std::vector<PackedAsset> out;
  for (const char* p : paths) out.push_back({p, {}});
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return out;
}
}  // namespace

TEST(Assets, ResolutionOrder) {
  // Both "/docs" and "/docs/index.html" are present, so the rows for "/docs" and "/docs/" show
  // that an exact entry wins over a folder's index page, with or without the closing slash.
  auto entries = table_of({"/index.html", "/about.html", "/docs/index.html", "/a b.txt", "/assets/app.js", "/docs"});
  AssetTable table(entries);
  struct Case {
    const char* request;
    const char* served;
  };
  // An unknown path is answered with the index page instead of a failure, and the "/ASSETS" row
  // shows that case counts in the lookup.
  const Case cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/assets/app.js/", "/assets/app.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs"},
      {"/docs/", "/docs"},
      {"/a%20b.txt", "/a b.txt"},
      {"/missing.js", "/index.html"},
      {"/ASSETS/app.js", "/index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const PackedAsset* asset = table.resolve(c.request);
    // An assertion rather than an expectation, since the next line reads through the pointer.
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->path, c.served);
  }
  // Without an index page there is nothing to fall back to, and the lookup gives null.
  auto without_index = table_of({"/assets/app.js"});
  EXPECT_EQ(AssetTable(without_index).resolve("/missing"), nullptr);
  EXPECT_EQ(AssetTable({}).resolve("/"), nullptr);
}

TEST(Assets, MimeTypes) {
  // Unknown extensions and names without one give application/octet-stream; the last row shows
  // that, unlike paths, extensions match in either case.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html;charset=utf-8"},   {"/assets/a.js", "text/javascript;charset=utf-8"},
      {"/w/pdf.worker.mjs", "text/javascript;charset=utf-8"}, {"/assets/a.css", "text/css;charset=utf-8"},
      {"/wasm/openjpeg.wasm", "application/wasm"}, {"/fonts/UKIJTuT.ttf", "font/ttf"},
      {"/assets/n.woff2", "font/woff2"},           {"/icon.svg", "image/svg+xml;charset=utf-8"},
      {"/icon.png", "image/png"},                  {"/sample.pdf", "application/pdf"},
      {"/x.json", "application/json;charset=utf-8"}, {"/cmaps/UniGB-UCS2-H.bcmap", "application/octet-stream"},
      {"/standard_fonts/FoxitFixed.pfb", "application/octet-stream"}, {"/licenses/LICENSE", "application/octet-stream"},
      {"/x.PNG", "image/png"},
  };
  for (const auto& [path, mime] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(mime_type_for(path), mime);
  }
}

TEST(Assets, BrotliRoundTrip) {
  std::string text(200000, 'a');
  // Every seventh character is varied, for example an h at index 7, so the text is not one single
  // run.
  for (std::size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  // The size goes into the encoder as the room available and comes back as the bytes written,
  // hence the resize after the call.
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  Bytes packed(size);
  ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size, packed.data()));
  packed.resize(size);
  auto out = brotli_decompress(packed);
  ASSERT_TRUE(out);
  EXPECT_EQ(std::string(out->begin(), out->end()), text);
  // Half a stream must be reported as a failure, not returned as shortened text.
  packed.resize(packed.size() / 2);
  EXPECT_FALSE(brotli_decompress(packed));
}

TEST(Assets, PolicyWithNonce) {
  const std::string policy =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
      "object-src 'none'";
  // The nonce goes to script-src and style-src, the hash to script-src alone, and the other
  // directives stay as they were.
  EXPECT_EQ(policy_with_nonce(policy, {"'sha256-abc='"}, "N1"),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'nonce-N1' 'sha256-abc='; "
            "style-src 'self' 'unsafe-inline' 'nonce-N1'; object-src 'none'");
  std::string a = fresh_nonce(), b = fresh_nonce();
  EXPECT_EQ(a.size(), 24u);
  EXPECT_NE(a, b);
  // The made-up scripts tag checks that a name which merely begins with script gets no nonce.
  EXPECT_EQ(add_nonce_to_tags("<head><script type=\"module\" src=\"/a.js\"></script><style>x</style><scripts></head>", "N"),
            "<head><script nonce=\"N\" type=\"module\" src=\"/a.js\"></script><style nonce=\"N\">x</style><scripts></head>");
}

TEST(AppHandle, EventNamesAndDataFolder) {
  for (const char* ok : {"updates:open", "reader:page", "a-b/c_d", "X9"}) EXPECT_TRUE(is_valid_event_name(ok)) << ok;
  for (const char* bad : {"", "a b", "a.b", "ü", "a*"}) EXPECT_FALSE(is_valid_event_name(bad)) << bad;
  // An absolute data folder wins; an empty or relative one falls back to the home folder, and
  // without a usable home the result is an error.
  EXPECT_EQ(*data_folder_for("org.varek.reader", "/x/data", "/home/u"), "/x/data/org.varek.reader");
  EXPECT_EQ(*data_folder_for("org.varek.reader", "", "/home/u"), "/home/u/.local/share/org.varek.reader");
  EXPECT_EQ(*data_folder_for("org.varek.reader", "relative", "/home/u"), "/home/u/.local/share/org.varek.reader");
  EXPECT_EQ(data_folder_for("org.varek.reader", nullptr, nullptr).error_text(), "unknown path");
  EXPECT_EQ(data_folder_for("org.varek.reader", "", "").error_text(), "unknown path");
}

TEST(SaveGrants, OnlyChosenPathsAreGranted) {
  ChosenPaths grants;
  grants.record("/home/u/Documents/notes.md");
  struct Case {
    const char* path;
    bool granted;
  };
  // Paths are compared exactly as recorded: the rows with "/./" and "/x/../" point to the same
  // place once simplified, yet are not granted.
  const Case cases[] = {
      {"/home/u/Documents/notes.md", true},
      {"/home/u/Documents/./notes.md", false},
      {"/home/u/Documents/x/../notes.md", false},
      {"/home/u/Documents/notes.md.bak", false},
      {"/home/u/Documents/Notes.md", false},
      {"notes.md", false},
      {"/etc/passwd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(grants.was_chosen(c.path), c.granted);
  }
}
