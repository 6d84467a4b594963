// The typed mirror of books and snapshots. Nothing reads it back; it is written whole at every
// put so that it always matches the stored record text.
#include "varek/host/record_mirror.h"

#include <initializer_list>

#include "varek/host/record_values.h"
#include "varek/host/sqlite_statement.h"
#include "varek/host/uuid_text.h"

namespace varek::host {
namespace {

using nlohmann::json;

// Turns one parsed book or snapshot into typed rows, using prepared upserts for single rows and
// delete-then-insert for lists. put_book checks the id, then writes the book, its progress, its
// bookmarks and its highlights; put_snapshot writes a single row. Members are read leniently, so a
// missing or wrongly typed one becomes empty text or NULL, and the NOT NULL columns of the schema
// then decide whether the put fails. Each step stops at the first failure but leaves earlier
// statements executed, so the caller must wrap a put in a transaction, as store_put does.
constexpr const char* kBookUpsert =
    "INSERT INTO books (id,title,author,file_path,file_hash,file_size,page_count,tags,added_at,"
    "last_opened_at,is_favorite,data_json) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12) "
    "ON CONFLICT(id) DO UPDATE SET title=excluded.title,author=excluded.author,"
    "file_hash=excluded.file_hash,file_size=excluded.file_size,page_count=excluded.page_count,"
    "added_at=excluded.added_at,tags=excluded.tags,last_opened_at=excluded.last_opened_at,"
    "is_favorite=excluded.is_favorite,data_json=excluded.data_json";
// A bound NULL does not fall back to the column default: without a zoom the row holds NULL, not
// 1.0, and without a page the NOT NULL on current_page rejects it.
constexpr const char* kProgressUpsert =
    "INSERT INTO reading_progress (book_id,current_page,scroll_offset,zoom_level,reading_mode,"
    "updated_at) VALUES (?1,?2,?3,?4,?5,datetime('now')) ON CONFLICT(book_id) DO UPDATE SET "
    "current_page=excluded.current_page,scroll_offset=excluded.scroll_offset,"
    "zoom_level=excluded.zoom_level,reading_mode=excluded.reading_mode,"
    "updated_at=excluded.updated_at";
constexpr const char* kBookmarkClear = "DELETE FROM bookmarks WHERE book_id=?1";
// Rows are deleted and inserted again at every put, so created_at is the time of the last put, not
// the time the bookmark was made.
constexpr const char* kBookmarkInsert =
    "INSERT INTO bookmarks (id,book_id,page,label,created_at) VALUES (?1,?2,?3,?4,datetime('now'))";
constexpr const char* kHighlightClear = "DELETE FROM highlights WHERE book_id=?1";
// Unlike bookmarks, created_at comes from the annotation itself; since the column is NOT NULL, an
// annotation without a text createdAt fails the put.
constexpr const char* kHighlightInsert =
    "INSERT INTO highlights (id,book_id,page,color,text_snippet,note,rect_json,created_at) "
    "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)";
constexpr const char* kSnapshotUpsert =
    "INSERT INTO snapshots (id,book_id,page,created_at,data_json) VALUES (?1,?2,?3,?4,?5) "
    "ON CONFLICT(id) DO UPDATE SET book_id=excluded.book_id,page=excluded.page,"
    "created_at=excluded.created_at,data_json=excluded.data_json";

// Binds are all attempted; the first failure (in parameter order) is the one reported.
Result<void> first_failure(std::initializer_list<Result<void>> binds) {
  // A braced list is evaluated left to right, so by the time this loop starts every bind has run
  // and list order is parameter order.
  for (const auto& bind : binds) {
    if (!bind) return bind;
  }
  return {};
}

Result<void> upsert_book(sqlite3* connection, const std::string& id, const json& record,
                         const std::string& value) {
  // The upsert changes an existing row in place. A REPLACE would delete it first and cascade to
  // its snapshots, which a book put does not write again. file_path is left out of the update
  // because it follows from the id alone.
  auto statement = Statement::prepare(connection, kBookUpsert);
  if (!statement) return statement.error();
  auto& s = *statement;
  // A missing title becomes "", which satisfies NOT NULL, while a size of 3.0 is a floating number
  // and becomes NULL. Missing tags are stored as the JSON text "null". The last bind does not
  // copy, so value must outlive the statement.
  auto bound = first_failure({
      s.bind_text(1, id),
      s.bind_text(2, text_or_empty(field(record, "title"))),
      s.bind_text(3, text_or_empty(field(record, "author"))),
      s.bind_text(4, "books/" + id + ".pdf"),
      s.bind_text(5, text_or_empty(field(record, "hash"))),
      s.bind_integer_or_null(6, integer_or_null(field(record, "size"))),
      s.bind_integer_or_null(7, integer_or_null(field(record, "pageCount"))),
      s.bind_text(8, compact_json(field(record, "tags"))),
      s.bind_text(9, text_or_empty(field(record, "addedAt"))),
      s.bind_text(10, text_or_empty(field(record, "lastOpenedAt"))),
      s.bind_integer_or_null(11, flag(field(record, "favorite"))),
      s.bind_borrowed_text(12, value),
  });
  if (!bound) return bound;
  return s.run();
}

Result<void> upsert_progress(sqlite3* connection, const std::string& id, const json& record) {
  auto statement = Statement::prepare(connection, kProgressUpsert);
  if (!statement) return statement.error();
  auto& s = *statement;
  // Without a progress object this is JSON null, and each field read from it below is null in
  // turn.
  const json& progress = field(record, "progress");
  auto bound = first_failure({
      s.bind_text(1, id),
      s.bind_integer_or_null(2, integer_or_null(field(progress, "page"))),
      s.bind_real_or_null(3, real_or_null(field(progress, "offset"))),
      s.bind_real_or_null(4, real_or_null(field(progress, "zoom"))),
      s.bind_text_or_null(5, text_or_null(field(progress, "mode"))),
  });
  if (!bound) return bound;
  return s.run();
}

// The statement text must take the book id as its only parameter. Deleting no rows is a success,
// as for a new book.
Result<void> clear_rows(sqlite3* connection, const char* sql, const std::string& id) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return statement.error();
  auto bound = statement->bind_text(1, id);
  if (!bound) return bound;
  return statement->run();
}

Result<void> replace_bookmarks(sqlite3* connection, const std::string& id, const json& record) {
  // Clearing comes before the array check, so a record whose bookmarks are gone or not an array
  // ends with no rows instead of keeping the old ones.
  if (auto cleared = clear_rows(connection, kBookmarkClear, id); !cleared) return cleared;
  const json& bookmarks = field(record, "bookmarks");
  if (!bookmarks.is_array()) return {};
  auto statement = Statement::prepare(connection, kBookmarkInsert);
  if (!statement) return statement.error();
  auto& s = *statement;
  for (const auto& bookmark : bookmarks) {
    const json& page = field(bookmark, "page");
    // The row id joins book and page: page 12 gives the book id followed by ":12". Two bookmarks
    // on the same page therefore collide on the primary key and fail the put.
    auto bound = first_failure({
        s.bind_text(1, id + ":" + compact_json(page)),
        s.bind_text(2, id),
        s.bind_integer_or_null(3, integer_or_null(page)),
        s.bind_text_or_null(4, text_or_null(field(bookmark, "label"))),
    });
    if (!bound) return bound;
    if (auto ran = s.run(); !ran) return ran;
    // SQLite refuses new binds on a statement that has been stepped until it is reset, so the next
    // bookmark could not be bound without this.
    s.reset();
  }
  return {};
}

Result<void> replace_highlights(sqlite3* connection, const std::string& id, const json& record) {
  if (auto cleared = clear_rows(connection, kHighlightClear, id); !cleared) return cleared;
  const json& annotations = field(record, "annotations");
  if (!annotations.is_array()) return {};
  auto statement = Statement::prepare(connection, kHighlightInsert);
  if (!statement) return statement.error();
  auto& s = *statement;
  // Annotation ids are the primary key of the whole table, not of one book, so an id already used
  // by another book's highlight fails the insert.
  for (const auto& annotation : annotations) {
    auto bound = first_failure({
        s.bind_text_or_null(1, text_or_null(field(annotation, "id"))),
        s.bind_text(2, id),
        s.bind_integer_or_null(3, integer_or_null(field(annotation, "page"))),
        s.bind_text_or_null(4, text_or_null(field(annotation, "color"))),
        s.bind_text_or_null(5, text_or_null(field(annotation, "text"))),
        s.bind_text_or_null(6, text_or_null(field(annotation, "note"))),
        s.bind_text(7, compact_json(field(annotation, "rects"))),
        s.bind_text_or_null(8, text_or_null(field(annotation, "createdAt"))),
    });
    if (!bound) return bound;
    if (auto ran = s.run(); !ran) return ran;
    s.reset();
  }
  return {};
}

}  // namespace

Result<void> put_book(sqlite3* connection, const std::string& id, const json& record,
                      const std::string& value) {
  // Only a check: every key and path keeps the id as the page sent it.
  if (auto uuid = parse_uuid(id); !uuid) return uuid.error();
  // The book row must exist first: the progress, bookmark and highlight rows reference books(id),
  // and with foreign keys on their inserts would fail for a new book.
  if (auto done = upsert_book(connection, id, record, value); !done) return done;
  // Always runs: a record without an integer progress page fails the whole put.
  if (auto done = upsert_progress(connection, id, record); !done) return done;
  if (auto done = replace_bookmarks(connection, id, record); !done) return done;
  return replace_highlights(connection, id, record);
}

// The id is not checked as a UUID here. A missing bookId is stored as NULL, which the schema
// allows, but a given one must name an existing book. Putting a known id again with another bookId
// moves the snapshot to that book.
Result<void> put_snapshot(sqlite3* connection, const std::string& id, const json& record,
                          const std::string& value) {
  auto statement = Statement::prepare(connection, kSnapshotUpsert);
  if (!statement) return statement.error();
  auto& s = *statement;
  auto bound = first_failure({
      s.bind_text(1, id),
      s.bind_text_or_null(2, text_or_null(field(record, "bookId"))),
      s.bind_integer_or_null(3, integer_or_null(field(record, "page"))),
      s.bind_text_or_null(4, text_or_null(field(record, "createdAt"))),
      s.bind_borrowed_text(5, value),
  });
  if (!bound) return bound;
  return s.run();
}

}  // namespace varek::host
