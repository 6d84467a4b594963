// One prepared SQLite statement for the length of a command: positional binds, stepping, and
// SQLite's own error text on every failure. Finalized when it goes out of scope.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "varek/framework/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace varek::host {

class Statement {
 public:
  // Prepares the text on the connection, or answers SQLite's error text.
  static Result<Statement> prepare(sqlite3* connection, std::string_view sql);

  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  // Binds parameter ?index to a copy of the text.
  Result<void> bind_text(int index, std::string_view text);
  // Binds without copying: the text must stay alive and unchanged until the statement is done.
  Result<void> bind_borrowed_text(int index, std::string_view text);
  Result<void> bind_text_or_null(int index, const std::optional<std::string>& text);
  Result<void> bind_integer_or_null(int index, std::optional<std::int64_t> value);
  Result<void> bind_real_or_null(int index, std::optional<double> value);

  // One step: true when a row is ready, false when the statement is done.
  Result<bool> step();
  // Steps to completion, ignoring any rows.
  Result<void> run();
  // Clears the binds and rewinds, for running the statement again within the same command.
  void reset();
  // Column `index` of the current row, refused unless SQLite holds it as text.
  Result<std::string> column_text(int index);

 private:
  Statement(sqlite3* connection, sqlite3_stmt* statement)
      : connection_(connection), statement_(statement) {}
  Result<void> checked(int code);

  sqlite3* connection_;
  sqlite3_stmt* statement_;
};

// Runs statements that take no parameters, one after the other, stopping at the first failure.
Result<void> execute_batch(sqlite3* connection, const char* sql);

}  // namespace varek::host
