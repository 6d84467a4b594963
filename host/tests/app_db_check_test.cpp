// Recognising app.db at start: our own files (new, empty, cut short, whole) are opened; another
// program's database, a newer schema and a damaged file are refused by setup_app, byte for byte
// untouched and nothing registered; the language for the failure dialog is read only from ours.
#include "varek/host/app_db_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "fake_app.h"
#include "test_support.h"
#include "varek/host/app.h"
#include "varek/host/clipboard_state.h"
#include "varek/host/db_state.h"
#include "varek/host/schema.h"

namespace varek::host {
namespace {

using testing::FakeServices;
using testing::TempFolder;

// Builds real files in temporary folders, mostly through SQLite, and compares their bytes before
// and after the code has looked at them. The kCases table runs each file through check_app_db and
// then setup_app, with FakeServices behind the AppHandle to show what was registered. The other
// tests cover rows that survive a start, the meaning of SQLite's codes and the stored language. A
// missing file reads as an empty string here, so existence is checked separately where it matters.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the file as the other program (or an earlier start) would: through SQLite itself.
void with_sqlite(const std::filesystem::path& file, const std::string& sql) {
  // ASSERT_EQ leaves only this helper when it fails; the calling test goes on.
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // SQLite allocates the message, so SQLite must free it; null is allowed.
  sqlite3_free(error);
  // Closed before the tests read the bytes, so that no open connection still holds a lock or
  // unwritten changes.
  sqlite3_close(connection);
}

// The insert into settings names no columns, so it depends on that table having two, key before
// value.
std::string our_schema_with_a_book() {
  return std::string(app_schema) +
         "INSERT INTO books (id, title, file_path, added_at, data_json) VALUES ('b1', 'T', 'books/b1.pdf', '', '{}');"
         "INSERT INTO settings VALUES ('preferences', '{\"language\":\"tr\"}');";
}

// An empty refused means that the file must be accepted. For a refused file, reason is a piece of
// the expected message, not all of it.
struct Case {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  std::optional<StartProblem> refused;
  const char* reason = "";
};

// The cases lie on both sides of each limit. A dropped table leaves a real database file with an
// empty schema, which is accepted; user_version 2 is refused where the program knows 1. Expected
// reasons may stop in the middle of a list, as with the missing columns of books, because they are
// searched for inside the message.
const Case kCases[] = {
    {"no file: a first start", [](const auto&) {}, std::nullopt},
    {"an empty file", [](const auto& f) { std::ofstream(f, std::ios::binary); }, std::nullopt},
    {"a database with no schema at all", [](const auto& f) { with_sqlite(f, "CREATE TABLE t(x); DROP TABLE t;"); },
     std::nullopt},
    {"our schema with a book", [](const auto& f) { with_sqlite(f, our_schema_with_a_book()); }, std::nullopt},
    {"our schema after ANALYZE, with SQLite's statistics table",
     [](const auto& f) { with_sqlite(f, our_schema_with_a_book() + "ANALYZE;"); }, std::nullopt},
    {"a first start cut short: two of our tables, no version yet",
     [](const auto& f) {
       // Keeps the statements before the one for bookmarks. If that statement's wording changes,
       // find returns npos, substr keeps the whole schema, and the case no longer tests a start
       // cut short.
       std::string schema(app_schema);
       with_sqlite(f, schema.substr(0, schema.find("CREATE TABLE IF NOT EXISTS bookmarks")));
     },
     std::nullopt},
    {"another program's books table without data_json",
     [](const auto& f) { with_sqlite(f, "CREATE TABLE books (id TEXT PRIMARY KEY, title TEXT, path TEXT);"); },
     StartProblem::not_ours, "is not a Varek Reader database (its table books lacks the columns added_at, author, cover_thumb_path, data_json, "},
    {"another program's tables",
     [](const auto& f) { with_sqlite(f, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"); },
     StartProblem::not_ours, "(it holds the table notes)"},
    {"our tables and one more",
     [](const auto& f) { with_sqlite(f, std::string(app_schema) + "CREATE TABLE extra (x);"); },
     StartProblem::not_ours, "(it holds the table extra)"},
    {"our tables with a view",
     [](const auto& f) { with_sqlite(f, std::string(app_schema) + "CREATE VIEW v AS SELECT id FROM books;"); },
     StartProblem::not_ours, "(it holds the view v)"},
    {"a column of ours missing, another added",
     [](const auto& f) {
       // The table has val in place of value; the expected reason names just the missing column.
       with_sqlite(f, std::string(app_schema) + "DROP TABLE settings; CREATE TABLE settings (key TEXT, val TEXT);");
     },
     StartProblem::not_ours, "its table settings lacks the column value)"},
    {"version 1 without one of our tables, which the schema then makes",
     [](const auto& f) { with_sqlite(f, std::string(app_schema) + "DROP TABLE reading_sessions;"); }, std::nullopt},
    {"another program's application id",
     [](const auto& f) { with_sqlite(f, std::string(app_schema) + "PRAGMA application_id = 1234;"); },
     StartProblem::not_ours, "(its application id is 1234)"},
    {"our schema written by a newer version",
     [](const auto& f) { with_sqlite(f, our_schema_with_a_book() + "PRAGMA user_version = 2;"); },
     StartProblem::newer_version, "was written by a newer version of Varek Reader (schema version 2, this version knows 1)"},
    {"not a database",
     [](const auto& f) { std::ofstream(f, std::ios::binary) << std::string(4096, 'x'); },
     StartProblem::damaged, "cannot be read as a database: file is not a database"},
};

TEST(AppDbCheck, OursIsOpenedAnythingElseIsRefusedUntouched) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no file or setting carries over.
    TempFolder temp;
    auto services = std::make_shared<FakeServices>();
    services->data_dir = temp.path() / "org.varek.reader";
    std::filesystem::create_directories(services->data_dir);
    const auto file = services->data_dir / "app.db";
    c.make(file);
    bool existed = std::filesystem::exists(file);
    // Taken before both calls below, so the final comparison covers the check as well as the
    // setup.
    const std::string before = contents(file);

    auto checked = check_app_db(file);
    // Must be an ASSERT: the lines below read checked for refused files, which is valid only if it
    // holds a value. A mismatch ends the whole test, not just this case.
    ASSERT_EQ(checked.has_value(), c.refused.has_value()) << (checked ? checked->reason : "accepted");
    auto done = setup_app(framework::AppHandle(services));
    if (!c.refused) {
      ASSERT_TRUE(done) << done.error_text();
      EXPECT_NE(services->registry.get<DbState>(), nullptr);
      // Accepted files are not compared by bytes, since setup_app opens them for writing and
      // applies the schema.
      continue;
    }
    EXPECT_EQ(checked->problem, *c.refused);
    EXPECT_EQ(checked->file, file);
    ASSERT_FALSE(done);
    // setup_app must pass the check's text on unchanged.
    EXPECT_EQ(done.error_text(), checked->reason);
    // rfind with position 0 tests only the start of the string: the message has to begin with the
    // file's path.
    EXPECT_EQ(done.error_text().rfind(file.string(), 0), 0u) << done.error_text();
    EXPECT_NE(done.error_text().find(c.reason), std::string::npos) << done.error_text();
    // Holds because setup_app returns before its first manage call when the data could not be
    // prepared.
    EXPECT_EQ(services->registry.get<DbState>(), nullptr);
    EXPECT_EQ(services->registry.get<ClipboardState>(), nullptr);
    EXPECT_TRUE(services->requests.empty());
    EXPECT_EQ(std::filesystem::exists(file), existed);
    EXPECT_EQ(contents(file), before);
  }
}

// Applying the schema to a complete database must not drop or empty its tables: the book inserted
// before the start is still the only row.
TEST(AppDbCheck, SecondStartOnOurFileKeepsItsRows) {
  TempFolder temp;
  auto services = std::make_shared<FakeServices>();
  services->data_dir = temp.path();
  with_sqlite(temp.path() / "app.db", our_schema_with_a_book());
  ASSERT_TRUE(setup_app(framework::AppHandle(services)));
  // Held while the query uses the connection.
  auto lock = services->registry.get<DbState>()->lock();
  ASSERT_TRUE(lock);
  EXPECT_EQ(testing::query_rows(lock->connection(), "SELECT id FROM books"),
            (std::vector<std::vector<std::string>>{{"text:b1"}}));
}

TEST(AppDbCheck, WhatAnSqliteFailureMeansForTheUser) {
  TempFolder temp;  // a folder with free space: an I/O error there is not a full disk
  const auto file = temp.path() / "app.db";
  // Extended codes are included on purpose: SQLITE_READONLY_DBMOVED is a form of SQLITE_READONLY
  // and SQLITE_IOERR_SHMSIZE of SQLITE_IOERR. A busy database is other, because neither the file,
  // its permissions nor the disk is at fault.
  const std::pair<int, StartProblem> cases[] = {
      {SQLITE_NOTADB, StartProblem::damaged},          {SQLITE_CORRUPT, StartProblem::damaged},
      {SQLITE_READONLY_DBMOVED, StartProblem::no_permission}, {SQLITE_CANTOPEN, StartProblem::no_permission},
      {SQLITE_FULL, StartProblem::no_space},           {SQLITE_IOERR_SHMSIZE, StartProblem::other},
      {SQLITE_BUSY, StartProblem::other},
  };
  for (const auto& [code, problem] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(problem_of_sqlite_failure(code, file), problem);
  }
}

// Whatever cannot give a supported language, from a missing file to broken JSON, must give no
// value; notice_language turns that into "en". The Uyghur case has a second key, which must not
// disturb the result.
TEST(AppDbCheck, StoredLanguage) {
  struct LanguageCase {
    const char* name;
    std::string sql;  // empty: no file
    std::optional<std::string> language;
  };
  const std::string schema(app_schema);
  const LanguageCase cases[] = {
      {"no file", "", std::nullopt},
      {"no settings table", "CREATE TABLE other (x);", std::nullopt},
      {"no preferences", schema, std::nullopt},
      {"Turkish", schema + "INSERT INTO settings VALUES ('preferences', '{\"language\":\"tr\"}');", "tr"},
      {"Uyghur", schema + "INSERT INTO settings VALUES ('preferences', '{\"language\":\"ug\",\"goal\":30}');", "ug"},
      {"a language the program has not", schema + "INSERT INTO settings VALUES ('preferences', '{\"language\":\"de\"}');",
       std::nullopt},
      {"not JSON", schema + "INSERT INTO settings VALUES ('preferences', '{language');", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const auto file = temp.path() / "app.db";
    if (!c.sql.empty()) with_sqlite(file, c.sql);
    // Reading the language must leave the file as it was, because it happens after a start that
    // has already failed.
    const std::string before = contents(file);
    EXPECT_EQ(stored_language(file), c.language);
    EXPECT_EQ(contents(file), before);
  }
}

}  // namespace
}  // namespace varek::host
