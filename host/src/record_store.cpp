// The record commands: a key and value store over app.db, with the typed mirror of books and
// snapshots written in the same transaction as the record.
#include <sqlite3.h>

#include "varek/framework/json_text.h"
#include "varek/host/book_covers.h"
#include "varek/host/commands.h"
#include "varek/host/record_mirror.h"
#include "varek/host/schema.h"
#include "varek/host/sqlite_statement.h"

namespace varek::host {
namespace {

// Statement texts are built only from the names of the collection map, never from caller input.
std::string list_sql(const CollectionColumns& c) {
  // There is no ORDER BY, so callers cannot rely on the order of the listed records.
  return "SELECT " + std::string(c.value) + " FROM " + std::string(c.table);
}

std::string get_sql(const CollectionColumns& c) {
  // For books this gives "SELECT data_json FROM books WHERE id=?1".
  return list_sql(c) + " WHERE " + std::string(c.key) + "=?1";
}

std::string delete_sql(const CollectionColumns& c) {
  return "DELETE FROM " + std::string(c.table) + " WHERE " + std::string(c.key) + "=?1";
}

// For settings this gives "INSERT INTO settings (key,value) VALUES (?1,?2) ON CONFLICT(key) DO
// UPDATE SET value=excluded.value", so a second put of the same key overwrites the value.
std::string upsert_sql(const CollectionColumns& c) {
  std::string key(c.key), value(c.value);
  return "INSERT INTO " + std::string(c.table) + " (" + key + "," + value +
         ") VALUES (?1,?2) ON CONFLICT(" + key + ") DO UPDATE SET " + value + "=excluded." + value;
}

// Serves the collections without typed columns to fill. The value is bound without a copy, which
// holds because the statement ends before this call returns.
Result<void> put_key_value(sqlite3* connection, const CollectionColumns& columns,
                           const std::string& id, const std::string& value) {
  auto statement = Statement::prepare(connection, upsert_sql(columns));
  if (!statement) return statement.error();
  if (auto bound = statement->bind_text(1, id); !bound) return bound;
  if (auto bound = statement->bind_borrowed_text(2, value); !bound) return bound;
  return statement->run();
}

// Picks the writer by table name: books and snapshots go through the mirror, settings and reading
// sessions through the plain upsert. It opens no transaction itself; store_put does that around
// it.
Result<void> put_in_collection(sqlite3* connection, const CollectionColumns& columns,
                               const std::string& id, const nlohmann::json& record,
                               const std::string& value) {
  if (columns.table == "books") {
    if (!names_stored_cover(record)) return put_book(connection, id, record, value);
    // Only the stored text is swapped for the one returned here; the typed columns are still read
    // from the record as sent. The local must live until put_book returns, because its text is
    // bound without a copy.
    auto kept = with_stored_cover(connection, id, record, value);
    if (!kept) return kept.error();
    return put_book(connection, id, record, *kept);
  }
  if (columns.table == "snapshots") return put_snapshot(connection, id, record, value);
  return put_key_value(connection, columns, id, value);
}

// One JSON value; anything but white space after it is a fault.
Result<nlohmann::json> parse_record(const std::string& value) { return framework::parse_json_text(value); }

}  // namespace

// Returns all texts or an error: one row that cannot be read discards the whole list. The lock is
// held until the last row has been read.
Result<std::vector<std::string>> store_list(DbState& db, const std::string& collection, ListCovers covers) {
  auto columns = collection_columns(collection);
  if (!columns) return columns.error();
  // Cover references apply to books alone; for another collection the request is ignored and the
  // texts come back as stored.
  bool references = covers == ListCovers::references && columns->table == "books";
  auto lock = db.lock();
  if (!lock) return lock.error();
  // The key is selected as a second column because with_cover_reference needs the id of the row
  // beside its text.
  std::string sql = references ? "SELECT " + std::string(columns->value) + "," + std::string(columns->key) + " FROM " +
                                     std::string(columns->table)
                               : list_sql(*columns);
  auto statement = Statement::prepare(lock->connection(), sql);
  if (!statement) return statement.error();
  std::vector<std::string> texts;
  while (true) {
    auto row = statement->step();
    if (!row) return row.error();
    if (!*row) return texts;
    auto text = statement->column_text(0);
    if (!text) return text.error();
    if (references) {
      auto id = statement->column_text(1);
      if (!id) return id.error();
      texts.push_back(with_cover_reference(std::move(*text), *id));
    } else {
      texts.push_back(std::move(*text));
    }
  }
}

// An id with no row is a success holding an empty optional, so callers can tell a missing record
// from a failed read.
Result<std::optional<std::string>> store_get(DbState& db, const std::string& collection,
                                             const std::string& id) {
  auto columns = collection_columns(collection);
  if (!columns) return columns.error();
  auto lock = db.lock();
  if (!lock) return lock.error();
  auto statement = Statement::prepare(lock->connection(), get_sql(*columns));
  if (!statement) return statement.error();
  if (auto bound = statement->bind_borrowed_text(1, id); !bound) return bound.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return std::optional<std::string>();
  auto text = statement->column_text(0);
  if (!text) return text.error();
  return std::optional<std::string>(std::move(*text));
}

// Writes a record and its mirror rows together or not at all. For settings and reading sessions
// the parsed record serves only to reject text that is not JSON; the value is stored as it was
// sent.
Result<void> store_put(DbState& db, const std::string& collection, const std::string& id,
                       const std::string& value) {
  auto columns = collection_columns(collection);
  if (!columns) return columns.error();
  // Parsing comes before the lock and the transaction, so malformed text fails with nothing to
  // undo.
  auto record = parse_record(value);
  if (!record) return record.error();
  auto lock = db.lock();
  if (!lock) return lock.error();
  sqlite3* connection = lock->connection();

  if (auto begun = execute_batch(connection, "BEGIN DEFERRED"); !begun) return begun;
  // The commit runs only when all writes succeeded. A failure in, say, the third bookmark skips it
  // and leaves the transaction open for the rollback below, which also takes back the book row.
  Result<void> outcome = put_in_collection(connection, *columns, id, *record, value);
  if (outcome) outcome = execute_batch(connection, "COMMIT");
  // Still inside the transaction: a statement or the commit failed. Undo it all; a failed
  // rollback changes nothing for the caller, who already has the first failure.
  if (!sqlite3_get_autocommit(connection)) {
    (void)execute_batch(connection, "ROLLBACK");
  }
  return outcome;
}

// Deleting an id that has no row succeeds too, since the statement simply finishes without
// touching anything.
Result<void> store_delete(DbState& db, const std::string& collection, const std::string& id) {
  auto columns = collection_columns(collection);
  if (!columns) return columns.error();
  auto lock = db.lock();
  if (!lock) return lock.error();
  auto statement = Statement::prepare(lock->connection(), delete_sql(*columns));
  if (!statement) return statement.error();
  if (auto bound = statement->bind_borrowed_text(1, id); !bound) return bound;
  // Deleting a book cascades to its progress, bookmark, highlight and snapshot rows.
  return statement->run();
}

}  // namespace varek::host
