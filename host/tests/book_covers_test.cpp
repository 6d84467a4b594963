// Covers apart from the records: the list's addresses, the picture served behind them, the stored
// cover kept when a record comes back with its address, and what the address refuses.
#include "fake_app.h"
#include "test_support.h"
#include "varek/framework/bridge_reader.h"
#include "varek/host/book_covers.h"
#include "varek/host/command_handler.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using nlohmann::json;
using testing::AppDb;

// Both ids are in lower case with hyphens, the form the cover addresses accept.
constexpr const char* kBookId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
constexpr const char* kOtherId = "9d8c7b6a-5f4e-4d3c-9b2a-1f0e9d8c7b6a";
// "RIFF" and four bytes more: enough to tell the bytes apart.
constexpr const char* kWebp = "data:image/webp;base64,UklGRgABAgM=";
// Twelve Base64 characters with one pad give eight bytes. The zero among them shows that the body
// is not cut as a C string would be.
const Bytes kWebpBytes = {'R', 'I', 'F', 'F', 0, 1, 2, 3};

// A whole record, because the store refuses one whose members have the wrong type. The JSON object
// sorts its keys, so two dumps of equal records are the same text and can be compared byte for
// byte.
json book(const std::string& id, const std::string& cover) {
  return json{{"id", id},          {"title", "Kitab"},     {"author", ""},       {"tags", json::array()},
              {"hash", "ab"},      {"size", 1},            {"pageCount", 10},    {"cover", cover},
              {"format", "pdf"},   {"addedAt", "2026-01-01T00:00:00.000Z"},      {"lastOpenedAt", ""},
              {"favorite", false}, {"bookmarks", json::array()},                {"annotations", json::array()},
              {"progress", {{"page", 3}, {"offset", 0}, {"zoom", 1}, {"mode", "continuous"}, {"fit", "width"}}}};
}

// A record that is not there becomes an empty text.
std::string stored_text(AppDb& app, const std::string& id) { return store_get(app.db(), "books", id)->value_or(""); }

TEST(BookCovers, TopLevelMembersAreFoundByName) {
  struct Case {
    const char* name;
    std::string text;
    // The values as they stand in the text, quotes included, in the order found.
    std::vector<std::string> values;
  };
  // A quote ends a string after an even number of backslashes: in "a\\" the two make one character
  // and the string closes, in "a\"b" it goes on. The unfinished object and the one with text after
  // it give nothing, although a cover was read before the error showed.
  const Case cases[] = {
      {"compact", R"({"a":1,"cover":"x","b":[1,{"cover":"inner"}]})", {"\"x\""}},
      {"spaced, last member", " { \"a\" : \"}\" ,\n \"cover\" : \"y\" } ", {"\"y\""}},
      {"escaped quote before it", R"({"t":"a\"b","cover":"z"})", {"\"z\""}},
      {"string ending in a backslash", R"({"t":"a\\","cover":"z"})", {"\"z\""}},
      {"backslash, then an escaped quote", R"({"t":"\\\"","cover":"z"})", {"\"z\""}},
      {"escaped quote is no end", R"({"t":"\"}, \"cover\":\"no","cover":"z"})", {"\"z\""}},
      {"nested objects are not top level", R"({"x":{"cover":"no"}})", {}},
      {"twice", R"({"cover":"1","cover":"2"})", {"\"1\"", "\"2\""}},
      {"not a string", R"({"cover":null})", {"null"}},
      {"empty object", "{}", {}},
      {"not an object", R"(["cover"])", {}},
      {"unfinished", R"({"cover":"x")", {}},
      {"text after it", R"({"cover":"x"} 1)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    // The spans are offsets into the given text, so the values are cut from it without being
    // decoded.
    for (auto span : top_level_values(c.text, "cover")) got.push_back(c.text.substr(span.begin, span.length));
    EXPECT_EQ(got, c.values);
  }
}

// The two modes serve different readers: the list gets a short address for each servable picture,
// and the backup needs the pictures themselves.
TEST(BookCovers, ListCarriesAddressesAndBackupListTheStoredCovers) {
  AppDb app;
  ASSERT_TRUE(store_put(app.db(), "books", kBookId, book(kBookId, kWebp).dump()).has_value());
  ASSERT_TRUE(store_put(app.db(), "books", kOtherId, book(kOtherId, "").dump()).has_value());
  auto listed = store_list(app.db(), "books", ListCovers::references);
  ASSERT_TRUE(listed.has_value()) << listed.error_text();
  ASSERT_EQ(listed->size(), 2u);
  json first = json::parse((*listed)[0]);
  EXPECT_EQ(first["cover"], "varek://localhost/cover/" + std::string(kBookId));
  // Putting the picture back makes the listed record comparable as a whole, so a change to any
  // other member would show.
  first["cover"] = kWebp;
  EXPECT_EQ(first, book(kBookId, kWebp)) << "only the cover differs";
  EXPECT_EQ(json::parse((*listed)[1])["cover"], "") << "no cover stays no cover";

  auto stored = store_list(app.db(), "books", ListCovers::stored);
  ASSERT_TRUE(stored.has_value());
  // Compared as text and not as parsed JSON, so reformatting or reordered members would fail too.
  EXPECT_EQ((*stored)[0], book(kBookId, kWebp).dump()) << "as stored, byte for byte";
}

// A cover becomes an address when the address could serve it: a base64 picture of a servable type
// under a lower-case UUID. In the other cases the record keeps its cover as it is, so the reader
// still has it.
TEST(BookCovers, OnlyServableCoversBecomeAddresses) {
  struct Case {
    const char* name;
    std::string id;
    std::string text;
    bool replaced;
  };
  const std::string id = kBookId;
  // In the escaped case the value is the same picture once parsed, but its text has \/ where the
  // plain prefix has a slash, so it is left alone.
  const Case cases[] = {
      {"webp", id, book(id, kWebp).dump(), true},
      {"png", id, book(id, "data:image/png;base64,iVBO").dump(), true},
      {"svg could run as a document", id, book(id, "data:image/svg+xml;base64,PHN2Zz4=").dump(), false},
      {"not base64", id, book(id, "data:image/png,abc").dump(), false},
      {"an address already", id, book(id, "https://example.org/a.png").dump(), false},
      {"written with escapes", id, R"({"cover":"data:image\/webp;base64,UklG"})", false},
      {"id in upper case", "0B7E5B4A-1C2D-4E3F-8A9B-0C1D2E3F4A5B", book(id, kWebp).dump(), false},
      {"id that is no uuid", "../app.db", book(id, kWebp).dump(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = with_cover_reference(c.text, c.id);
    // Compares the whole text, so a case that is not replaced must come back byte for byte.
    EXPECT_EQ(out != c.text, c.replaced);
  }
}

TEST(BookCovers, ListedRecordKeepsNoMemoryOfItsCover) {
  // The list holds thousands of records at once: each must shrink to its size without the cover.
  std::string cover = "data:image/webp;base64," + std::string(14000, 'A');
  // The record going in is over 14000 characters long, nearly all of it cover.
  std::string listed = with_cover_reference(book(kBookId, cover).dump(), kBookId);
  // Checks the capacity and not the size: cutting the cover out of a string in place would leave
  // its old allocation behind.
  EXPECT_LT(listed.capacity(), 1000u);
  EXPECT_EQ(json::parse(listed)["cover"], cover_reference(kBookId));
}

TEST(BookCovers, PutWithTheAddressKeepsTheStoredCover) {
  AppDb app;
  auto& db = app.db();
  ASSERT_TRUE(store_put(db, "books", kBookId, book(kBookId, kWebp).dump()).has_value());
  // What the page sends after an edit: the record from the list, still with the address where the
  // picture was.
  json edited = book(kBookId, cover_reference(kBookId));
  edited["title"] = "Yengi";
  ASSERT_TRUE(store_put(db, "books", kBookId, edited.dump()).has_value());
  json kept = json::parse(stored_text(app, kBookId));
  EXPECT_EQ(kept["cover"], kWebp);
  EXPECT_EQ(kept["title"], "Yengi");
  // The title is also kept in a column of its own, which must follow the edited record.
  EXPECT_EQ(app.rows("SELECT title FROM books"), (std::vector<std::vector<std::string>>{{"text:Yengi"}}));

  // Another book's address still keeps this book's own cover, never the other's.
  ASSERT_TRUE(store_put(db, "books", kOtherId, book(kOtherId, "data:image/png;base64,AAAA").dump()).has_value());
  // The address is read as a sign to keep the cover, not as a link to follow, so the id inside it
  // does not choose the picture.
  ASSERT_TRUE(store_put(db, "books", kBookId, book(kBookId, cover_reference(kOtherId)).dump()).has_value());
  EXPECT_EQ(json::parse(stored_text(app, kBookId))["cover"], kWebp);

  // A new cover replaces the stored one; an address for a book never stored keeps no cover.
  ASSERT_TRUE(store_put(db, "books", kBookId, book(kBookId, "data:image/png;base64,AAAA").dump()).has_value());
  EXPECT_EQ(json::parse(stored_text(app, kBookId))["cover"], "data:image/png;base64,AAAA");
  const std::string fresh = "1a2b3c4d-0000-4000-8000-000000000001";
  // With no earlier record there is no picture to keep, so the address becomes an empty cover
  // instead of being stored and pointing at nothing.
  ASSERT_TRUE(store_put(db, "books", fresh, book(fresh, cover_reference(fresh)).dump()).has_value());
  EXPECT_EQ(json::parse(stored_text(app, fresh))["cover"], "");

  // The member's name written with escapes still keeps the cover.
  std::string escaped = book(kBookId, cover_reference(kBookId)).dump();
  escaped.replace(escaped.find("\"cover\""), 7, "\"\\u0063over\"");
  ASSERT_TRUE(store_put(db, "books", kBookId, escaped).has_value());
  // The picture expected here is the PNG stored above, which by now has replaced the first WebP
  // one.
  EXPECT_EQ(json::parse(stored_text(app, kBookId))["cover"], "data:image/png;base64,AAAA");
}

TEST(BookCovers, RefusedPutLeavesTheCoverAsItWas) {
  AppDb app;
  auto& db = app.db();
  ASSERT_TRUE(store_put(db, "books", kBookId, book(kBookId, kWebp).dump()).has_value());
  json broken = book(kBookId, cover_reference(kBookId));
  // The page must be a number, so the record is refused as a whole, though its cover address is
  // valid.
  broken["progress"]["page"] = "three";
  EXPECT_FALSE(store_put(db, "books", kBookId, broken.dump()).has_value());
  // The old record must be untouched down to the byte, with neither the address nor a cleared
  // cover written before the check failed.
  EXPECT_EQ(stored_text(app, kBookId), book(kBookId, kWebp).dump());
}

TEST(BookCovers, AddressServesOnlyTheStoredPicture) {
  AppDb app;
  auto& db = app.db();
  ASSERT_TRUE(store_put(db, "books", kBookId, book(kBookId, kWebp).dump()).has_value());
  ASSERT_TRUE(store_put(db, "books", kOtherId, book(kOtherId, "data:image/svg+xml;base64,PHN2Zz4=").dump()).has_value());
  // The same id in another collection, with a picture of another type. If the lookup ignored the
  // collection, the answer could be this PNG; the type expected below tells them apart.
  ASSERT_TRUE(store_put(db, "settings", kBookId, R"({"cover":"data:image/png;base64,AAAA"})").has_value());

  auto served = cover_answer(db, kBookId);
  EXPECT_EQ(served.status, 200);
  // The type comes from the stored data address, not from the request.
  EXPECT_EQ(served.content_type, "image/webp");
  EXPECT_EQ(served.body, kWebpBytes);

  struct Case {
    const char* name;
    std::string id;
  };
  // Upper case and braces are other spellings of an existing book's UUID, and are refused even so:
  // the id must match the one form that addresses are written in. The SVG belongs to a real book,
  // but its type is not served.
  const Case refused[] = {
      {"unknown book", "1a2b3c4d-0000-4000-8000-000000000001"},
      {"stored picture of a type not served", kOtherId},
      {"upper case id", "0B7E5B4A-1C2D-4E3F-8A9B-0C1D2E3F4A5B"},
      {"braces", "{0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b}"},
      {"a path", "../app.db"},
      {"id and more", std::string(kBookId) + "/x"},
      {"quote in the id", "' OR 1=1 --"},
      {"empty", ""},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto answer = cover_answer(db, c.id);
    // Every refusal gives the same empty 404, whether the id is malformed, unknown or has a
    // picture that is not served.
    EXPECT_EQ(answer.status, 404);
    EXPECT_TRUE(answer.body.empty());
  }
  // An empty cover is a real value, unlike an address: it removes the stored picture.
  ASSERT_TRUE(store_put(db, "books", kBookId, book(kBookId, "").dump()).has_value());
  EXPECT_EQ(cover_answer(db, kBookId).status, 404) << "a book without a cover";
}

TEST(BookCovers, ListCommandAnswersAddressesUnlessAskedForTheStoredCoversOffTheWindowThread) {
  testing::TempFolder folder;
  sqlite3* connection = testing::open_connection(folder.path() / "app.db");
  // The tables must exist before the first record is stored.
  ASSERT_TRUE(apply_app_schema(connection).has_value());
  auto db = std::make_shared<DbState>(connection);
  ASSERT_TRUE(store_put(*db, "books", kBookId, book(kBookId, kWebp).dump()).has_value());
  auto services = std::make_shared<testing::FakeServices>();
  // Commands take the database from this registry, so it is registered before a call is handled.
  services->registry.manage(db);
  struct Case {
    const char* args;
    std::string cover;
  };
  // The third case shows that an unknown covers value falls back to addresses instead of failing.
  // The way records are sent and the choice of covers are independent, so both covers are tried in
  // each form.
  const Case cases[] = {
      {R"({"collection":"books"})", cover_reference(kBookId)},
      {R"({"collection":"books","covers":"stored"})", kWebp},
      {R"({"collection":"books","covers":"other"})", cover_reference(kBookId)},
      // The page's form: the records themselves in one array, not their texts.
      {R"({"collection":"books","records":"values"})", cover_reference(kBookId)},
      {R"({"collection":"books","records":"values","covers":"stored"})", kWebp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // The arguments are pasted into the message as text, so each case must be a complete JSON
    // object.
    auto call = framework::read_call_message(std::string(R"({"cmd":"store_list","args":)") + c.args + "}");
    ASSERT_TRUE(call.has_value());
    auto responder = std::make_shared<testing::RecordingResponder>();
    ASSERT_TRUE(handle_command(framework::AppHandle(services), *call, responder));
    // The list is read off the window thread and answered on it.
    ASSERT_TRUE(services->run_posted_until([&] { return responder->answers > 0; }));
    // The wait ends at the first answer, so this checks that a second did not come along with it.
    EXPECT_EQ(responder->answers, 1);
    ASSERT_FALSE(responder->error.has_value()) << *responder->error;
    // One book was stored, so one record is expected in either form.
    ASSERT_EQ(responder->value.size(), 1u);
    bool values = std::string(c.args).find("values") != std::string::npos;
    // In the page's form the element is already an object; otherwise it is a string holding the
    // record's text and needs a second parse.
    const json record = values ? responder->value[0] : json::parse(responder->value[0].get<std::string>());
    EXPECT_EQ(record["cover"], c.cover);
  }
}

}  // namespace
}  // namespace varek::host
