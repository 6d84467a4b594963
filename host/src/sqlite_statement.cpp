// Thin checked wrappers over SQLite's prepare, bind, step and column calls. Every failure is
// SQLite's own message for the connection, passed on unchanged.
#include "varek/host/sqlite_statement.h"

#include <sqlite3.h>

namespace varek::host {
namespace {

// Wraps a prepared statement in an owning object whose calls return results instead of SQLite
// codes. A statement is prepared, bound, then stepped or run, and must be reset before it is bound
// again. Errors are read from the connection's latest message, so they have to be taken before
// another call on that connection replaces it.
Error sqlite_error(sqlite3* connection) { return make_error(sqlite3_errmsg(connection)); }

const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real number";
    case SQLITE_BLOB:
      return "a blob";
    case SQLITE_NULL:
      return "NULL";
    default:
      return "text";
  }
}

}  // namespace

// The length is passed along, so sql need not end in a null character. Only the first statement in
// the text is compiled; anything after it is ignored, and scripts go through execute_batch.
Result<Statement> Statement::prepare(sqlite3* connection, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  int code =
      sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (code != SQLITE_OK) {
    Error error = sqlite_error(connection);
    sqlite3_finalize(statement);
    return error;
  }
  return Statement(connection, statement);
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), statement_(other.statement_) {
  // Finalizing a null statement does nothing, so clearing the source keeps its destructor from
  // finalizing the handle this object now owns.
  other.statement_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Result<void> Statement::checked(int code) {
  if (code == SQLITE_OK) return {};
  return sqlite_error(connection_);
}

namespace {

// Empty text must stay text, not NULL: SQLite takes a null pointer as NULL.
const char* text_pointer(std::string_view text) { return text.data() ? text.data() : ""; }

}  // namespace

// SQLite takes its own copy of the text, so temporaries such as a joined file path may be passed.
Result<void> Statement::bind_text(int index, std::string_view text) {
  return checked(sqlite3_bind_text64(statement_, index, text_pointer(text), text.size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8));
}

// No copy is made, which spares duplicating a whole record text. The caller must keep the bytes
// alive and unchanged until the parameter is bound anew or the statement is gone.
Result<void> Statement::bind_borrowed_text(int index, std::string_view text) {
  return checked(sqlite3_bind_text64(statement_, index, text_pointer(text), text.size(),
                                     SQLITE_STATIC, SQLITE_UTF8));
}

Result<void> Statement::bind_text_or_null(int index, const std::optional<std::string>& text) {
  if (!text) return checked(sqlite3_bind_null(statement_, index));
  return bind_text(index, *text);
}

Result<void> Statement::bind_integer_or_null(int index, std::optional<std::int64_t> value) {
  if (!value) return checked(sqlite3_bind_null(statement_, index));
  return checked(sqlite3_bind_int64(statement_, index, *value));
}

Result<void> Statement::bind_real_or_null(int index, std::optional<double> value) {
  if (!value) return checked(sqlite3_bind_null(statement_, index));
  return checked(sqlite3_bind_double(statement_, index, *value));
}

// True means a row is ready to read, false that the statement has finished.
Result<bool> Statement::step() {
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return sqlite_error(connection_);
}

// Steps to the end and discards any rows, so a write is complete when this succeeds.
Result<void> Statement::run() {
  while (true) {
    auto row = step();
    if (!row) return row.error();
    if (!*row) return {};
  }
}

void Statement::reset() {
  // The reset repeats the error of the last step, if there was one, and that was already reported
  // by step. It keeps the bound values, hence the separate clearing.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

Result<std::string> Statement::column_text(int index) {
  // The type is checked before reading because SQLite would otherwise convert silently. A blob in
  // data_json gives "column data_json holds a blob, not text".
  int type = sqlite3_column_type(statement_, index);
  if (type != SQLITE_TEXT) {
    const char* name = sqlite3_column_name(statement_, index);
    return make_error(std::string("column ") + (name ? name : "?") + " holds " +
                      storage_class_name(type) + ", not text");
  }
  const unsigned char* text = sqlite3_column_text(statement_, index);
  if (!text) return sqlite_error(connection_);  // out of memory while converting
  // Copied because SQLite's pointer lasts only until the next step or the end of the statement.
  // The byte count keeps text with embedded null characters whole.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
}

// Runs the statements in order and stops at the first failure; what ran before stays in effect
// unless a surrounding transaction is rolled back.
Result<void> execute_batch(sqlite3* connection, const char* sql) {
  if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return sqlite_error(connection);
  }
  return {};
}

}  // namespace varek::host
