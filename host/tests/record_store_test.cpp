// The four record commands against app.db in a temporary folder: texts kept byte for byte, the
// order of the list, the refusals and the poisoned lock.
#include <stdexcept>

#include "test_support.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::AppDb;
using Rows = std::vector<std::vector<std::string>>;

// Stored texts are given back byte for byte, keys are exact and belong to one collection, and a
// list follows the order of first storing.
TEST(RecordStore, TextsComeBackAsStored) {
  AppDb app;
  auto& db = app.db();
  // Uneven spacing, a line break, trailing blanks and "z" before "a": parsing this and writing it
  // out again would change it, so a match proves that the text itself was kept.
  const std::string spaced = "{ \"z\" : 1,\n  \"a\" : [ 2 , 3 ] }  ";
  ASSERT_TRUE(store_put(db, "settings", "preferences", spaced).has_value());
  ASSERT_TRUE(store_put(db, "settings", "stats", "{}").has_value());
  ASSERT_TRUE(store_put(db, "reading_sessions", "r1", "42").has_value());
  ASSERT_TRUE(store_put(db, "settings", "words", "[]").has_value());
  // An update keeps the row's place in the list.
  ASSERT_TRUE(store_put(db, "settings", "preferences", "\"second\"").has_value());

  struct Case {
    const char* name;
    std::string collection;
    std::string id;
    // nullopt is a successful get that found no record, as opposed to a Result holding an error.
    std::optional<std::string> text;
  };
  const Case gets[] = {
      {"second put replaces the first", "settings", "preferences", "\"second\""},
      {"white space and key order of its own", "settings", "stats", "{}"},
      {"another collection", "reading_sessions", "r1", "42"},
      {"never stored", "settings", "designs", std::nullopt},
      {"keys are per collection", "settings", "r1", std::nullopt},
      {"key compared exactly", "settings", "Preferences", std::nullopt},
  };
  for (const auto& c : gets) {
    SCOPED_TRACE(c.name);
    auto got = store_get(db, c.collection, c.id);
    ASSERT_TRUE(got.has_value()) << got.error_text();
    EXPECT_EQ(*got, c.text);
  }
  ASSERT_TRUE(store_put(db, "settings", "stats", spaced).has_value());
  EXPECT_EQ(store_get(db, "settings", "stats")->value_or(""), spaced);

  auto settings = store_list(db, "settings");
  ASSERT_TRUE(settings.has_value());
  // "preferences" was written again after "words" and "stats" just now, yet they stay first and
  // second. A store that deleted and inserted on update would move them to the end.
  EXPECT_EQ(*settings, (std::vector<std::string>{"\"second\"", spaced, "[]"}))
      << "values only, in the order the keys were first stored";
  // A known collection without records is an empty list and not an error.
  auto books = store_list(db, "books");
  ASSERT_TRUE(books.has_value());
  EXPECT_TRUE(books->empty());
  // Five puts under three keys leave three rows; "r1" is not counted, as it went to another
  // collection.
  EXPECT_EQ(app.count("settings"), 3);
}

TEST(RecordStore, Delete) {
  AppDb app;
  auto& db = app.db();
  ASSERT_TRUE(store_put(db, "settings", "preferences", "{}").has_value());
  ASSERT_TRUE(store_put(db, "settings", "stats", "{}").has_value());
  // Deleting a key that was never stored succeeds, so a caller need not look first.
  EXPECT_TRUE(store_delete(db, "settings", "never-stored").has_value());
  EXPECT_TRUE(store_delete(db, "settings", "preferences").has_value());
  // The get itself succeeds; has_value is asked of the optional inside the Result, which is empty
  // after the delete.
  EXPECT_EQ(store_get(db, "settings", "preferences")->has_value(), false);
  EXPECT_EQ(store_list(db, "settings")->size(), 1u);
}

// A value is accepted only if the whole text is one JSON value; white space around it is allowed,
// anything else after it is not.
TEST(RecordStore, ValueMustBeOneJsonValue) {
  struct Case {
    const char* name;
    const char* value;
    bool accepted;
  };
  // A bare number, text or null counts as a value, not just objects and arrays. 1e400 is
  // well-formed JSON but is refused because the largest double is about 1.8e308.
  const Case cases[] = {
      {"object with white space around", " \n{\"a\":1}\t ", true},
      {"bare number", "42", true},
      {"bare text", "\"x\"", true},
      {"null", "null", true},
      {"empty", "", false},
      {"unfinished object", "{\"a\":", false},
      {"a second value after the first", "[1,2] 3", false},
      {"trailing garbage", "{} x", false},
      {"single quotes", "{'a':1}", false},
      {"trailing comma", "[1,]", false},
      {"a number beyond any double", "1e400", false},
  };
  AppDb app;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto put = store_put(app.db(), "settings", "k", c.value);
    EXPECT_EQ(put.has_value(), c.accepted) << (put ? "" : put.error_text());
    // A refused put must leave no row. This relies on the delete that ends each round, since all
    // cases use the key "k" in one database.
    EXPECT_EQ(store_get(app.db(), "settings", "k")->has_value(), c.accepted);
    (void)store_delete(app.db(), "settings", "k");
  }
  auto fault = store_put(app.db(), "settings", "k", "[1,2] 3");
  ASSERT_FALSE(fault.has_value());
  // Columns count from 1: "[1,2]" fills 1 to 5, the blank is 6, and the unexpected 3 stands at
  // column 7.
  EXPECT_NE(fault.error_text().find("line 1, column 7"), std::string::npos) << fault.error_text();
  EXPECT_EQ(app.count("settings"), 0);
}

// The name of the collection is checked first and compared exactly: another letter case, a
// trailing blank or an empty name is unknown.
TEST(RecordStore, UnknownCollectionIsRefusedBeforeAnythingElse) {
  AppDb app;
  auto& db = app.db();
  for (const std::string collection : {"Books", "books ", "highlights", ""}) {
    SCOPED_TRACE("\"" + collection + "\"");
    EXPECT_EQ(store_list(db, collection).error_text(), "Unknown collection");
    EXPECT_EQ(store_get(db, collection, "k").error_text(), "Unknown collection");
    // The value "{" is broken JSON as well, so the error text shows which of the two checks came
    // first.
    EXPECT_EQ(store_put(db, collection, "k", "{").error_text(), "Unknown collection")
        << "the collection is mapped before the value is parsed";
    EXPECT_EQ(store_delete(db, collection, "k").error_text(), "Unknown collection");
  }
}

// An exception that leaves a block holding the database lock poisons it for good, and from then on
// each of the four commands answers an error instead of touching the data.
TEST(RecordStore, PoisonedLockRefusesEveryLaterCommand) {
  AppDb app;
  auto& db = app.db();
  ASSERT_TRUE(store_put(db, "settings", "preferences", "1").has_value());
  try {
    // The guard is destroyed while the exception unwinds the block, and that is how the lock
    // learns that its holder failed.
    auto guard = db.lock();
    throw std::runtime_error("a command failed while holding the lock");
  } catch (const std::runtime_error&) {
  }
  const std::string poisoned = "poisoned lock: another task failed inside";
  struct Case {
    const char* name;
    std::string error;
    std::string expected;
  };
  // The commands run while this array is filled, after the poisoning; the loop below only compares
  // the texts they left. An unknown collection is still reported as such, so that check needs no
  // lock.
  const Case cases[] = {
      {"list", store_list(db, "settings").error_text(), poisoned},
      {"get", store_get(db, "settings", "preferences").error_text(), poisoned},
      {"put", store_put(db, "settings", "preferences", "2").error_text(), poisoned},
      {"delete", store_delete(db, "settings", "preferences").error_text(), poisoned},
      {"books put", store_put(db, "books", "abc", "{}").error_text(), poisoned},
      {"unknown collection still comes first", store_list(db, "Books").error_text(),
       "Unknown collection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.error, c.expected);
  }
  // Nothing reached the file.
  sqlite3* other = testing::open_connection(app.file());
  // Read over a second connection, because the poisoned lock bars the first. The value is still 1,
  // so the refused put of 2 wrote nothing.
  EXPECT_EQ(testing::query_rows(other, "SELECT key,value FROM settings"),
            (Rows{{"text:preferences", "text:1"}}));
  sqlite3_close_v2(other);
}

// An error from SQLite reaches the caller in SQLite's own words, and the connection stays usable
// afterwards.
TEST(RecordStore, SqliteFailuresPassThroughAndRollBack) {
  AppDb app(/*busy_ms=*/50);
  auto& db = app.db();
  ASSERT_TRUE(store_put(db, "settings", "preferences", "1").has_value());
  // Another program holds the write lock beyond the busy time-out.
  sqlite3* other = testing::open_connection(app.file(), 50);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
  // write, and the put below would succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Waits out the 50 ms given to AppDb and then fails; a longer time-out would only slow the test.
  auto put = store_put(db, "settings", "preferences", "2");
  ASSERT_FALSE(put.has_value());
  EXPECT_EQ(put.error_text(), "database is locked");
  // The other connection has to let go of the write lock before the next put, which would
  // otherwise fail in the same way.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(other);
  // The failed put left no transaction open behind it.
  ASSERT_TRUE(store_put(db, "settings", "stats", "3").has_value());
  // The first value is still 1 and not 2, so nothing of the failed put remained.
  EXPECT_EQ(*store_list(db, "settings"), (std::vector<std::string>{"1", "3"}));
}

// A value of the wrong SQLite type is reported and not converted. One such row fails the whole
// list, while a get fails only for that row's own key.
TEST(RecordStore, StoredValueThatIsNotTextIsAnError) {
  AppDb app;
  auto& db = app.db();
  ASSERT_TRUE(store_put(db, "settings", "a", "1").has_value());
  // Only possible when something else changed the file.
  app.rows("INSERT INTO settings (key,value) VALUES ('b', X'07')");
  auto list = store_list(db, "settings");
  ASSERT_FALSE(list.has_value());
  EXPECT_EQ(list.error_text(), "column value holds a blob, not text");
  EXPECT_EQ(store_get(db, "settings", "b").error_text(), "column value holds a blob, not text");
  EXPECT_EQ(store_get(db, "settings", "a")->value_or(""), "1");
}

}  // namespace
}  // namespace varek::host
