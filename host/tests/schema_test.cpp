// The schema of app.db: exactly the declared tables and constraints, the pragmas of every start,
// a second start that changes nothing, and the collection map.
#include "varek/host/schema.h"

#include <fstream>

#include "test_support.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::AppDb;

// Every column is compared in its place, so a column added, dropped, moved or given another type,
// default or key flag fails here. A deliberate change to the schema must change this table with
// it.
TEST(Schema, TablesHaveExactlyTheDeclaredColumns) {
  // table, then per column: name, declared type, not null, default, primary key.
  struct Case {
    const char* table;
    std::vector<std::vector<std::string>> columns;
  };
  // These are the prefixes that cell_text puts before a value for its storage class; a NULL has
  // none. SQLite reports a default as the text of its SQL expression, so a default of 0 reads
  // "text:0", the default of reading_mode keeps its own quotes, and "NULL" means that none was
  // declared. The id columns show not null as 0 because a TEXT primary key does not imply NOT NULL
  // in SQLite.
  const std::string T = "text:", I = "int:";
  const Case cases[] = {
      {"books",
       {{T + "id", T + "TEXT", I + "0", "NULL", I + "1"},
        {T + "title", T + "TEXT", I + "1", "NULL", I + "0"},
        {T + "author", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "file_path", T + "TEXT", I + "1", "NULL", I + "0"},
        {T + "file_hash", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "file_size", T + "INTEGER", I + "0", "NULL", I + "0"},
        {T + "page_count", T + "INTEGER", I + "0", "NULL", I + "0"},
        {T + "cover_thumb_path", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "language", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "tags", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "added_at", T + "TEXT", I + "1", "NULL", I + "0"},
        {T + "last_opened_at", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "is_favorite", T + "INTEGER", I + "0", T + "0", I + "0"},
        {T + "data_json", T + "TEXT", I + "1", "NULL", I + "0"}}},
      {"reading_progress",
       {{T + "book_id", T + "TEXT", I + "0", "NULL", I + "1"},
        {T + "current_page", T + "INTEGER", I + "1", T + "1", I + "0"},
        {T + "scroll_offset", T + "REAL", I + "0", "NULL", I + "0"},
        {T + "zoom_level", T + "REAL", I + "0", T + "1.0", I + "0"},
        {T + "reading_mode", T + "TEXT", I + "0", T + "'continuous'", I + "0"},
        {T + "updated_at", T + "TEXT", I + "1", "NULL", I + "0"}}},
      {"bookmarks",
       {{T + "id", T + "TEXT", I + "0", "NULL", I + "1"},
        {T + "book_id", T + "TEXT", I + "1", "NULL", I + "0"},
        {T + "page", T + "INTEGER", I + "1", "NULL", I + "0"},
        {T + "label", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "created_at", T + "TEXT", I + "1", "NULL", I + "0"}}},
      {"highlights",
       {{T + "id", T + "TEXT", I + "0", "NULL", I + "1"},
        {T + "book_id", T + "TEXT", I + "1", "NULL", I + "0"},
        {T + "page", T + "INTEGER", I + "1", "NULL", I + "0"},
        {T + "color", T + "TEXT", I + "1", "NULL", I + "0"},
        {T + "text_snippet", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "note", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "rect_json", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "created_at", T + "TEXT", I + "1", "NULL", I + "0"}}},
      {"snapshots",
       {{T + "id", T + "TEXT", I + "0", "NULL", I + "1"},
        {T + "book_id", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "page", T + "INTEGER", I + "0", "NULL", I + "0"},
        {T + "image_path", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "width", T + "INTEGER", I + "0", "NULL", I + "0"},
        {T + "height", T + "INTEGER", I + "0", "NULL", I + "0"},
        {T + "created_at", T + "TEXT", I + "0", "NULL", I + "0"},
        {T + "data_json", T + "TEXT", I + "1", "NULL", I + "0"}}},
      {"reading_sessions",
       {{T + "id", T + "TEXT", I + "0", "NULL", I + "1"},
        {T + "data_json", T + "TEXT", I + "1", "NULL", I + "0"}}},
      {"settings",
       {{T + "key", T + "TEXT", I + "0", "NULL", I + "1"},
        {T + "value", T + "TEXT", I + "1", "NULL", I + "0"}}},
  };
  AppDb app;
  // The loop below looks only at tables it knows by name, so this list is what catches an extra
  // one. The ORDER BY makes the result independent of the order of creation.
  EXPECT_EQ(app.rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
            (std::vector<std::vector<std::string>>{{T + "bookmarks"},
                                                   {T + "books"},
                                                   {T + "highlights"},
                                                   {T + "reading_progress"},
                                                   {T + "reading_sessions"},
                                                   {T + "settings"},
                                                   {T + "snapshots"}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(app.rows(std::string("SELECT name,type,\"notnull\",dflt_value,pk FROM "
                                   "pragma_table_info('") +
                       c.table + "')"),
              c.columns);
  }
}

TEST(Schema, ConstraintsAndPragmas) {
  const std::string T = "text:", I = "int:";
  struct Case {
    const char* name;
    const char* query;
    std::vector<std::vector<std::string>> rows;
  };
  const Case cases[] = {
      {"every child table cascades from books",
       "SELECT m.name,f.\"from\",f.\"table\",f.\"to\",f.on_delete FROM sqlite_master m, "
       "pragma_foreign_key_list(m.name) f WHERE m.type='table' ORDER BY m.name",
       {{T + "bookmarks", T + "book_id", T + "books", T + "id", T + "CASCADE"},
        {T + "highlights", T + "book_id", T + "books", T + "id", T + "CASCADE"},
        {T + "reading_progress", T + "book_id", T + "books", T + "id", T + "CASCADE"},
        {T + "snapshots", T + "book_id", T + "books", T + "id", T + "CASCADE"}}},
      {"file_path is the only unique column beside the keys",
       "SELECT m.name,i.origin,c.name FROM sqlite_master m, pragma_index_list(m.name) i, "
       "pragma_index_info(i.name) c WHERE m.type='table' AND i.origin='u'",
       {{T + "books", T + "u", T + "file_path"}}},
      {"no index beyond what the keys and UNIQUE imply",
       "SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL",
       {{I + "0"}}},
      {"write-ahead logging", "PRAGMA journal_mode", {{T + "wal"}}},
      {"foreign keys on", "PRAGMA foreign_keys", {{I + "1"}}},
      {"user version 1", "PRAGMA user_version", {{I + "1"}}},
  };
  AppDb app;
  // The first pass sees a newly created file, the second the same file after the schema was
  // applied to it again. This matters most for foreign_keys, which SQLite keeps per connection and
  // not in the file: each start has to set it, whereas WAL mode and user_version stay in the file.
  for (int start = 1; start <= 2; ++start) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", start " + std::to_string(start));
      EXPECT_EQ(app.rows(c.query), c.rows);
    }
    // The reopening after the second pass is followed by no queries, but AppDb::open still expects
    // the schema to apply a third time.
    app.reopen();
  }
}

TEST(Schema, SecondStartLeavesEveryRow) {
  const std::string book_id = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
  // The two raw strings join into one JSON text. Its keys are not in alphabetical order, which
  // matters for the last check of this test: parsing and writing the record again with sorted keys
  // would change the text.
  const std::string book =
      R"({"title":"T","progress":{"page":4},"bookmarks":[{"page":2}],"annotations":[{"id":"h",)"
      R"("page":1,"color":"yellow","createdAt":"2026-01-01"}]})";
  AppDb app;
  // The book goes in before the snapshot that names it, since snapshots.book_id refers to books.id
  // and foreign keys are on. These are ASSERTs because comparing tables that were never filled
  // would prove nothing.
  ASSERT_TRUE(store_put(app.db(), "books", book_id, book).has_value());
  ASSERT_TRUE(store_put(app.db(), "settings", "preferences", R"({"language":"ug"})").has_value());
  // The pieces join to {"bookId":"0b7e…","page":1}, with the quotes around the id coming from the
  // raw strings on either side.
  ASSERT_TRUE(store_put(app.db(), "snapshots", "s1", R"({"bookId":")" + book_id + R"(","page":1})")
                  .has_value());
  // SELECT * brings in every column, so a value rewritten by the second start shows up as well as
  // a lost row. reading_sessions is left out because this test stores nothing there.
  const char* everything[] = {"SELECT * FROM books",     "SELECT * FROM reading_progress",
                              "SELECT * FROM bookmarks", "SELECT * FROM highlights",
                              "SELECT * FROM snapshots", "SELECT * FROM settings"};
  // One entry per query, at the same index as in everything; each entry holds that table's rows.
  std::vector<std::vector<std::vector<std::string>>> before;
  for (const char* query : everything) before.push_back(app.rows(query));
  app.reopen();
  for (std::size_t i = 0; i < std::size(everything); ++i) {
    SCOPED_TRACE(everything[i]);
    EXPECT_EQ(app.rows(everything[i]), before[i]);
  }
  // The record must come back byte for byte, not merely as equal JSON. A record that is gone
  // yields "none", which makes the mismatch easy to read.
  EXPECT_EQ(store_get(app.db(), "books", book_id)->value_or("none"), book);
}

TEST(Schema, FileThatIsNotADatabaseFailsAndStaysAsItWas) {
  testing::TempFolder folder;
  auto file = folder.path() / "app.db";
  // The content must not be empty, because SQLite takes an empty file for a new database. A real
  // one begins with the text "SQLite format 3", which a run of x does not.
  const std::string content(4096, 'x');
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // SQLite opens the file.
  std::ofstream(file, std::ios::binary) << content;
  // Opening succeeds even here, since SQLite does not read the header until the first statement
  // needs it. The refusal therefore has to come from apply_app_schema.
  sqlite3* connection = testing::open_connection(file);
  auto applied = apply_app_schema(connection);
  // No DbState takes this connection over, so the test closes it. The error text is read only
  // afterwards and so cannot depend on the connection's own message buffer, which ends with it.
  sqlite3_close_v2(connection);
  ASSERT_FALSE(applied.has_value());
  EXPECT_EQ(applied.error_text(), "file is not a database");
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
}

TEST(Schema, CollectionNamesAreMatchedByteForByte) {
  struct Case {
    const char* name;
    std::string collection;
    const char* table;  // nullptr: refused
    const char* key;
    const char* value;
  };
  // The last case gives the length 6 to keep the NUL after the five letters of "books". A
  // comparison that stops at the first NUL would accept it, which is why the field is a
  // std::string and not a C string. "highlights" is a real table and is still refused, so the
  // answer cannot come from the table list alone.
  const Case cases[] = {
      {"books", "books", "books", "id", "data_json"},
      {"snapshots", "snapshots", "snapshots", "id", "data_json"},
      {"settings", "settings", "settings", "key", "value"},
      {"reading sessions", "reading_sessions", "reading_sessions", "id", "data_json"},
      {"other letter case", "Books", nullptr, nullptr, nullptr},
      {"trailing blank", "books ", nullptr, nullptr, nullptr},
      {"a table that is not a collection", "highlights", nullptr, nullptr, nullptr},
      {"empty", "", nullptr, nullptr, nullptr},
      {"embedded NUL", std::string("books\0", 6), nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto columns = collection_columns(c.collection);
    // A null table marks a refused name. Its key and value are null too, so the loop must go on
    // before the comparisons below.
    if (!c.table) {
      ASSERT_FALSE(columns.has_value());
      EXPECT_EQ(columns.error_text(), "Unknown collection");
      continue;
    }
    ASSERT_TRUE(columns.has_value());
    EXPECT_EQ(columns->table, c.table);
    EXPECT_EQ(columns->key, c.key);
    EXPECT_EQ(columns->value, c.value);
  }
}

}  // namespace
}  // namespace varek::host
