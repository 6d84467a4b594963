// Book and snapshot puts: the record text with its typed mirror in one transaction, the reading
// rules of each mirror column, refusals that leave the earlier version, and the cascade.
#include "test_support.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using nlohmann::json;
using testing::AppDb;
using Rows = std::vector<std::vector<std::string>>;

// Matches the "id" inside full_book(). The mirror takes its ids from the argument of store_put,
// not from that field.
constexpr const char* kBookId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
// A second valid id, for tests that need to show that another book is left alone.
constexpr const char* kOtherBookId = "9d8c7b6a-5f4e-4d3c-9b2a-1f0e9d8c7b6a";

// Each call parses a new record, so a test can change its copy freely. The second bookmark has no
// label, and "cover" and "lastOpenedAt" are empty, so that the defaults of those columns are
// covered too.
json full_book() {
  return json::parse(R"({
    "id": "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b", "title": "Kitab", "author": "Muellip",
    "tags": ["tarix", "edebiyat"], "hash": "ab12", "size": 1234, "pageCount": 10, "cover": "",
    "format": "pdf", "addedAt": "2026-01-01T10:00:00.000Z", "lastOpenedAt": "",
    "favorite": true, "status": "reading", "finishedAt": "", "shelves": [],
    "progress": {"page": 3, "offset": 0.5, "zoom": 1.25, "mode": "single", "fit": "width"},
    "bookmarks": [{"page": 2, "label": "bash"}, {"page": 12}],
    "annotations": [{"id": "h1", "page": 1, "text": "soz", "note": "izah", "color": "yellow",
                     "rects": [{"x": 0.5, "y": 0.25, "width": 0.1, "height": 0.02}],
                     "createdAt": "2026-01-02T00:00:00.000Z"}]
  })");
}

// Dumps the record as compact text with sorted keys. The id is passed separately and may differ
// from the "id" in the record.
Result<void> put_book(AppDb& app, const std::string& id, const json& record) {
  return store_put(app.db(), "books", id, record.dump());
}

TEST(BookMirror, EveryColumnOfAFullRecord) {
  AppDb app;
  // Indented on purpose: if the store parsed the record and wrote it out again in compact form,
  // the verbatim check would fail.
  const std::string value = full_book().dump(2);
  ASSERT_TRUE(store_put(app.db(), "books", kBookId, value).has_value());
  const std::string id = kBookId;
  struct Case {
    const char* name;
    const char* query;
    // Each cell is written with its SQLite storage type, as in "int:10" or "text:ab12", so a
    // number stored as text does not match.
    Rows rows;
  };
  // Some columns don't follow the record: file_path is derived from the id, and the empty "cover"
  // gives NULL while the empty "lastOpenedAt" stays empty text. A bookmark id joins the book id
  // and the page, as in "<id>:12". Bookmarks carry no time of their own, so only its length is
  // checked: "YYYY-MM-DD HH:MM:SS" has 19 characters.
  const Case cases[] = {
      {"books row",
       "SELECT id,title,author,file_path,file_hash,file_size,page_count,cover_thumb_path,"
       "language,tags,added_at,last_opened_at,is_favorite FROM books",
       {{"text:" + id, "text:Kitab", "text:Muellip", "text:books/" + id + ".pdf", "text:ab12",
         "int:1234", "int:10", "NULL", "NULL", R"(text:["tarix","edebiyat"])",
         "text:2026-01-01T10:00:00.000Z", "text:", "int:1"}}},
      {"record text verbatim", "SELECT data_json FROM books", {{"text:" + value}}},
      {"progress row",
       "SELECT book_id,current_page,scroll_offset,zoom_level,reading_mode FROM reading_progress",
       {{"text:" + id, "int:3", "real:0.5", "real:1.25", "text:single"}}},
      {"progress time is SQLite's UTC now",
       "SELECT updated_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] "
       "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' FROM reading_progress",
       {{"int:1"}}},
      {"bookmark rows keyed by id and page",
       "SELECT id,book_id,page,label,length(created_at) FROM bookmarks ORDER BY page",
       {{"text:" + id + ":2", "text:" + id, "int:2", "text:bash", "int:19"},
        {"text:" + id + ":12", "text:" + id, "int:12", "NULL", "int:19"}}},
      {"highlight row with sorted compact rects",
       "SELECT id,book_id,page,color,text_snippet,note,rect_json,created_at FROM highlights",
       {{"text:h1", "text:" + id, "int:1", "text:yellow", "text:soz", "text:izah",
         R"(text:[{"height":0.02,"width":0.1,"x":0.5,"y":0.25}])",
         "text:2026-01-02T00:00:00.000Z"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app.rows(c.query), c.rows);
  }
}

TEST(BookMirror, ReadingRulesOfEachColumn) {
  struct Case {
    const char* name;
    const char* pointer;      // field of the record to change
    const char* replacement;  // JSON text, or nullptr to remove the field
    const char* query;
    const char* cell;
  };
  // Fallbacks differ by column. Book texts fall back to empty text, while numbers, the reading
  // mode, labels and notes fall back to NULL. Missing JSON values such as tags and rects become
  // the text "null". Integers must be written as such: 3.0 and 1e3 parse as floating point and
  // give NULL, and so does 9223372036854775808, one more than a signed 64-bit column can hold. The
  // favourite flag is 1 only for a JSON true.
  const Case cases[] = {
      {"title missing: empty text", "/title", nullptr, "SELECT title FROM books", "text:"},
      {"title not text: empty text", "/title", "5", "SELECT title FROM books", "text:"},
      {"author null: empty text", "/author", "null", "SELECT author FROM books", "text:"},
      {"hash missing: empty text", "/hash", nullptr, "SELECT file_hash FROM books", "text:"},
      {"size 3.0: NULL", "/size", "3.0", "SELECT file_size FROM books", "NULL"},
      {"size 1e3: NULL", "/size", "1e3", "SELECT file_size FROM books", "NULL"},
      {"size as text: NULL", "/size", "\"12\"", "SELECT file_size FROM books", "NULL"},
      {"size at the 64-bit limit", "/size", "9223372036854775807", "SELECT file_size FROM books",
       "int:9223372036854775807"},
      {"size beyond 64 bits: NULL", "/size", "9223372036854775808", "SELECT file_size FROM books",
       "NULL"},
      {"pageCount missing: NULL", "/pageCount", nullptr, "SELECT page_count FROM books", "NULL"},
      {"tags missing: null", "/tags", nullptr, "SELECT tags FROM books", "text:null"},
      {"tags compact and sorted", "/tags", R"({ "b" : 1, "a" : [1.0, "é"] })",
       "SELECT tags FROM books", R"(text:{"a":[1,"é"],"b":1})"},
      {"lastOpenedAt missing: empty text", "/lastOpenedAt", nullptr,
       "SELECT last_opened_at FROM books", "text:"},
      {"favorite false: 0", "/favorite", "false", "SELECT is_favorite FROM books", "int:0"},
      {"favorite 1 is not true: 0", "/favorite", "1", "SELECT is_favorite FROM books", "int:0"},
      {"favorite missing: 0", "/favorite", nullptr, "SELECT is_favorite FROM books", "int:0"},
      {"offset integer as real", "/progress/offset", "2",
       "SELECT scroll_offset FROM reading_progress", "real:2"},
      {"offset missing: NULL, not the default", "/progress/offset", nullptr,
       "SELECT scroll_offset FROM reading_progress", "NULL"},
      {"zoom missing: NULL, not the default", "/progress/zoom", nullptr,
       "SELECT zoom_level FROM reading_progress", "NULL"},
      {"mode not text: NULL", "/progress/mode", "3", "SELECT reading_mode FROM reading_progress",
       "NULL"},
      {"bookmark label not text: NULL", "/bookmarks/0/label", "7",
       "SELECT label FROM bookmarks WHERE page=2", "NULL"},
      {"highlight without id: NULL id", "/annotations/0/id", nullptr,
       "SELECT id IS NULL FROM highlights", "int:1"},
      {"highlight note missing: NULL", "/annotations/0/note", nullptr,
       "SELECT note FROM highlights", "NULL"},
      {"highlight rects missing: null", "/annotations/0/rects", nullptr,
       "SELECT rect_json FROM highlights", "text:null"},
      {"highlight rects empty", "/annotations/0/rects", "[]", "SELECT rect_json FROM highlights",
       "text:[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new database for each case, so no row from an earlier case can answer the query.
    AppDb app;
    json record = full_book();
    json::json_pointer pointer(c.pointer);
    // A null pointer removes the field, which is a different case from the text "null", where the
    // field stays with a JSON null in it.
    if (c.replacement) {
      record[pointer] = json::parse(c.replacement);
    } else {
      // A JSON pointer can't erase its own target, so the last part is erased from the parent:
      // "/progress/offset" removes "offset" from the object at "/progress".
      record[pointer.parent_pointer()].erase(pointer.back());
    }
    auto put = put_book(app, kBookId, record);
    ASSERT_TRUE(put.has_value()) << put.error_text();
    EXPECT_EQ(app.cell(c.query), c.cell);
  }
}

TEST(BookMirror, IdIsCheckedAsAUuidAndKeptAsSent) {
  struct Case {
    const char* name;
    std::string id;
    const char* error;  // nullptr: stored
  };
  // Three valid forms must be stored unchanged, without being turned into lower case or the
  // hyphenated form. In the last row the wrong digit is the final one of 36 characters and is
  // reported at 36, so positions are counted from one.
  const Case cases[] = {
      {"upper case", "0B7E5B4A-1C2D-4E3F-8A9B-0C1D2E3F4A5B", nullptr},
      {"plain digits", "0b7e5b4a1c2d4e3f8a9b0c1d2e3f4a5b", nullptr},
      {"braced", "{0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b}", nullptr},
      {"not a UUID", "abc", "invalid UUID length: expected 32, 36, 38 or 45 characters, found 3"},
      {"one digit wrong", "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5z",
       "invalid UUID character: expected a hexadecimal digit, found `z` at 36"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppDb app;
    // The record keeps kBookId in its "id" field in every case. The rows checked below can
    // therefore only match if the mirror uses the id passed to the put.
    auto put = put_book(app, c.id, full_book());
    if (c.error) {
      ASSERT_FALSE(put.has_value());
      EXPECT_EQ(put.error_text(), c.error);
      // The id is refused as a whole: neither the books row nor the progress row may be left
      // behind.
      EXPECT_EQ(app.count("books"), 0);
      EXPECT_EQ(app.count("reading_progress"), 0);
      continue;
    }
    ASSERT_TRUE(put.has_value()) << put.error_text();
    EXPECT_EQ(app.rows("SELECT id,file_path FROM books"),
              (Rows{{"text:" + c.id, "text:books/" + c.id + ".pdf"}}));
    // The child rows must hold the same spelling as the books row, because the ids are compared as
    // text.
    EXPECT_EQ(app.cell("SELECT book_id FROM reading_progress"), "text:" + c.id);
    EXPECT_EQ(app.cell("SELECT id FROM bookmarks WHERE page=2"), "text:" + c.id + ":2");
    EXPECT_TRUE(store_get(app.db(), "books", c.id)->has_value());
  }
}

TEST(BookMirror, RefusedPutLeavesTheEarlierVersion) {
  struct Case {
    const char* name;
    const char* pointer;
    const char* replacement;  // nullptr removes the field
    const char* error;
  };
  // Most rows make a required value unreadable, so that it becomes NULL and a NOT NULL column
  // rejects it. A page of 2.0 is one example, as it isn't an integer. The others repeat a key: two
  // bookmarks on page 2 both get the id "<id>:2", and an annotation id must be unique across all
  // books, not just within its own.
  const Case cases[] = {
      {"no progress", "/progress", nullptr,
       "NOT NULL constraint failed: reading_progress.current_page"},
      {"progress page not an integer", "/progress/page", "2.0",
       "NOT NULL constraint failed: reading_progress.current_page"},
      {"record not an object", "", "[1,2]",
       "NOT NULL constraint failed: reading_progress.current_page"},
      {"bookmark without a page", "/bookmarks/1/page", nullptr,
       "NOT NULL constraint failed: bookmarks.page"},
      {"two bookmarks on one page", "/bookmarks/1/page", "2",
       "UNIQUE constraint failed: bookmarks.id"},
      {"annotation without a page", "/annotations/0/page", nullptr,
       "NOT NULL constraint failed: highlights.page"},
      {"annotation colour not text", "/annotations/0/color", "1",
       "NOT NULL constraint failed: highlights.color"},
      {"annotation without createdAt", "/annotations/0/createdAt", nullptr,
       "NOT NULL constraint failed: highlights.created_at"},
      {"annotation id stored for another book", "/annotations/0/id", "\"other-h\"",
       "UNIQUE constraint failed: highlights.id"},
      {"one annotation id twice in the put", "/annotations/1",
       R"({"id":"h1","page":2,"color":"blue","createdAt":"x"})",
       "UNIQUE constraint failed: highlights.id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppDb app;
    json other = full_book();
    // Both books come from the same record, so both would bring the highlight "h1". Without this
    // new id, storing the second book would already fail during the setup.
    other["annotations"][0]["id"] = "other-h";
    ASSERT_TRUE(put_book(app, kOtherBookId, other).has_value());
    const std::string earlier = full_book().dump();
    ASSERT_TRUE(store_put(app.db(), "books", kBookId, earlier).has_value());
    // Folds each table into one cell, so a single row shows the state of all four. The title and
    // the flag are joined: "Kitab1" before the put, and "Changed0" if any of the refused version
    // got through.
    const char* mirror =
        "SELECT (SELECT group_concat(title || is_favorite) FROM books), "
        "(SELECT group_concat(current_page) FROM reading_progress), "
        "(SELECT group_concat(id) FROM bookmarks), "
        "(SELECT group_concat(id) FROM highlights)";
    auto mirror_before = app.rows(mirror);

    json record = full_book();
    // These edits are valid and go along with nearly every faulty record. If the put were not
    // undone as a whole, the new title, the flag or the bookmark on page 40 would show in the
    // mirror.
    record["title"] = "Changed";
    record["favorite"] = false;
    record["bookmarks"].push_back({{"page", 40}});
    json::json_pointer pointer(c.pointer);
    if (c.replacement) {
      // An empty pointer replaces the whole record, including the edits above. "/annotations/1"
      // lies one past the end of the array, and the assignment appends the element there.
      record[pointer] = json::parse(c.replacement);
    } else {
      record[pointer.parent_pointer()].erase(pointer.back());
    }
    auto put = put_book(app, kBookId, record);
    ASSERT_FALSE(put.has_value());
    EXPECT_EQ(put.error_text(), c.error);
    // The record text has to survive along with the mirror, as both belong to the same
    // transaction.
    EXPECT_EQ(store_get(app.db(), "books", kBookId)->value_or(""), earlier);
    EXPECT_EQ(app.rows(mirror), mirror_before);
  }
}

TEST(BookMirror, ListsAreReplacedWhole) {
  struct Case {
    const char* name;
    const char* replacement;  // nullptr removes both lists
    int bookmarks;
    int highlights;
  };
  // Anything that is not an array counts as an empty list, and the put still succeeds.
  const Case cases[] = {
      {"empty lists", "[]", 0, 0},
      {"lists missing", nullptr, 0, 0},
      {"lists that are not arrays", R"({"page":3})", 0, 0},
      {"null", "null", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppDb app;
    ASSERT_TRUE(put_book(app, kBookId, full_book()).has_value());
    // Makes sure there are rows to lose, so that the zero counts at the end prove a removal.
    ASSERT_EQ(app.count("bookmarks"), 2);
    ASSERT_EQ(app.count("highlights"), 1);
    json record = full_book();
    for (const char* list : {"bookmarks", "annotations"}) {
      if (c.replacement) {
        record[list] = json::parse(c.replacement);
      } else {
        record.erase(list);
      }
    }
    ASSERT_TRUE(put_book(app, kBookId, record).has_value());
    EXPECT_EQ(app.count("bookmarks"), c.bookmarks);
    EXPECT_EQ(app.count("highlights"), c.highlights);
  }
}

TEST(BookMirror, HighlightsWithoutIdDoNotCollide) {
  AppDb app;
  json record = full_book();
  // SQLite treats NULLs in a unique column as distinct, so two highlights without an id can stand
  // side by side. For the same reason a conflict on the id can't clear the old ones: they must be
  // removed through their book.
  record["annotations"] = json::parse(R"([
    {"page": 1, "color": "yellow", "createdAt": "a"},
    {"page": 2, "color": "green", "createdAt": "b"}])");
  ASSERT_TRUE(put_book(app, kBookId, record).has_value());
  // A second put replaces them rather than adding two more.
  ASSERT_TRUE(put_book(app, kBookId, record).has_value());
  EXPECT_EQ(app.rows("SELECT id,page,color FROM highlights ORDER BY page"),
            (Rows{{"NULL", "int:1", "text:yellow"}, {"NULL", "int:2", "text:green"}}));
}

TEST(BookMirror, UpdateKeepsOneRowAndItsPlace) {
  AppDb app;
  ASSERT_TRUE(put_book(app, kBookId, full_book()).has_value());
  // The smallest record that can be stored: a progress page is the one value a book can't do
  // without. Its missing title is read as empty text.
  ASSERT_TRUE(put_book(app, kOtherBookId, {{"progress", {{"page", 1}}}}).has_value());
  json changed = full_book();
  changed["progress"]["page"] = 7;
  changed["title"] = "Yengi";
  ASSERT_TRUE(put_book(app, kBookId, changed).has_value());
  EXPECT_EQ(app.count("books"), 2);
  // The first book must still come first by rowid. Deleting the row and inserting it again would
  // normally give it a higher rowid and move it behind the second book.
  EXPECT_EQ(app.rows("SELECT title FROM books ORDER BY rowid"), (Rows{{"text:Yengi"}, {"text:"}}));
  EXPECT_EQ(app.cell(std::string("SELECT current_page FROM reading_progress WHERE book_id='") +
                     kBookId + "'"),
            "int:7");
  // The list must keep the same order, so the updated record is still at the front.
  auto list = store_list(app.db(), "books");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->front(), changed.dump());
}

TEST(SnapshotMirror, ColumnsAndForeignKey) {
  struct Case {
    const char* name;
    std::string value;
    const char* error;  // nullptr: stored
    Rows row;
  };
  const std::string book = kBookId;
  // The image is not mirrored: image_path, width and height stay NULL even when the record has an
  // "image". A missing bookId is stored as NULL, which a foreign key allows, but an id with no
  // matching book is refused. A page of 4.5 is not an integer and gives NULL.
  const Case cases[] = {
      {"snapshot of a stored book",
       R"({"id":"s1","bookId":")" + book + R"(","page":4,"image":"data:,","createdAt":"c"})",
       nullptr,
       {{"text:" + book, "int:4", "text:c", "NULL", "NULL", "NULL"}}},
      {"no bookId",
       R"({"id":"s1","page":4.5})",
       nullptr,
       {{"NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}}},
      {"bookId naming no stored book",
       R"({"id":"s1","bookId":")" + std::string(kOtherBookId) + R"("})",
       "FOREIGN KEY constraint failed",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppDb app;
    // The book has to be stored first, or the foreign key would refuse the valid snapshot as well.
    ASSERT_TRUE(put_book(app, kBookId, full_book()).has_value());
    auto put = store_put(app.db(), "snapshots", "s1", c.value);
    if (c.error) {
      ASSERT_FALSE(put.has_value());
      EXPECT_EQ(put.error_text(), c.error);
      EXPECT_EQ(app.count("snapshots"), 0);
      continue;
    }
    ASSERT_TRUE(put.has_value()) << put.error_text();
    EXPECT_EQ(app.rows("SELECT book_id,page,created_at,image_path,width,height FROM snapshots"),
              c.row);
    // The text is returned in full, including the image that has no column of its own.
    EXPECT_EQ(store_get(app.db(), "snapshots", "s1")->value_or(""), c.value);
  }
}

TEST(BookMirror, DeletingABookCascades) {
  AppDb app;
  auto& db = app.db();
  ASSERT_TRUE(put_book(app, kBookId, full_book()).has_value());
  // The second book has progress but no bookmarks or highlights, which is why those two tables are
  // expected to end up empty.
  ASSERT_TRUE(put_book(app, kOtherBookId, {{"progress", {{"page", 1}}}}).has_value());
  const std::string book = kBookId;
  ASSERT_TRUE(store_put(db, "snapshots", "s1", R"({"bookId":")" + book + R"("})").has_value());
  ASSERT_TRUE(
      store_put(db, "snapshots", "s2", R"({"bookId":")" + std::string(kOtherBookId) + R"("})")
          .has_value());
  // Only the book is deleted by name. Its rows in the other four tables must go with it.
  ASSERT_TRUE(store_delete(db, "books", kBookId).has_value());
  struct Case {
    const char* table;
    int rows;
  };
  // The single rows left belong to the second book: its books row, its progress and its snapshot
  // "s2".
  const Case cases[] = {
      {"books", 1}, {"reading_progress", 1}, {"bookmarks", 0}, {"highlights", 0}, {"snapshots", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(app.count(c.table), c.rows);
  }
  auto snapshots = store_list(db, "snapshots");
  ASSERT_TRUE(snapshots.has_value());
  // The counts alone would not tell which snapshot survived, so the text is compared to show that
  // it is the one of the second book.
  EXPECT_EQ(*snapshots,
            (std::vector<std::string>{R"({"bookId":")" + std::string(kOtherBookId) + R"("})"}));
}

}  // namespace
}  // namespace varek::host
