// Recognising app.db before it is opened for writing: a read-only connection compares its tables and
// columns with those app_schema makes, so that another program's database or a newer one is refused
// unchanged instead of receiving our tables.
#include "varek/host/app_db_check.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/host/schema.h"
#include "varek/host/sqlite_statement.h"

namespace varek::host {
namespace {

using Tables = std::map<std::string, std::set<std::string>>;

// A read-only connection that is closed on every way out. The URI form keeps SQLite from creating
// the file when it vanished since it was looked at.
class ReadOnlyDb {
 public:
  // An immutable file is read without locks and without the shared-memory file, which a full disk
  // may refuse; a write-ahead log that was never checkpointed is then not seen.
  explicit ReadOnlyDb(const std::filesystem::path& file, bool immutable = false) {
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE;
    opened_ = sqlite3_open_v2(file_uri(file, immutable).c_str(), &connection_, flags, nullptr);
    if (opened_ == SQLITE_OK) sqlite3_busy_timeout(connection_, 5000);
  }
  ~ReadOnlyDb() { sqlite3_close_v2(connection_); }
  ReadOnlyDb(const ReadOnlyDb&) = delete;
  ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;

  sqlite3* get() const { return opened_ == SQLITE_OK ? connection_ : nullptr; }
  std::string error_text() const { return connection_ ? sqlite3_errmsg(connection_) : "out of memory"; }
  int error_code() const { return connection_ ? sqlite3_errcode(connection_) & 0xff : SQLITE_NOMEM; }

 private:
  static std::string file_uri(const std::filesystem::path& file, bool immutable) {
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
      bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
      if (plain) {
        uri.push_back(static_cast<char>(c));
      } else {
        uri.push_back('%');
        uri.push_back(digits[c >> 4]);
        uri.push_back(digits[c & 15]);
      }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
  }

  sqlite3* connection_ = nullptr;
  int opened_ = SQLITE_CANTOPEN;
};

Result<std::int64_t> integer_pragma(sqlite3* connection, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
    return make_error(sqlite3_errmsg(connection));
  }
  int stepped = sqlite3_step(statement);
  std::int64_t value = stepped == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
  std::string failure = stepped == SQLITE_ROW || stepped == SQLITE_DONE ? "" : sqlite3_errmsg(connection);
  sqlite3_finalize(statement);
  if (!failure.empty()) return make_error(failure);
  return value;
}

// Every table with its column names, SQLite's own left out; the first other schema object answers
// its type and name as `other`.
Result<Tables> read_tables(sqlite3* connection, std::string& other) {
  auto objects = Statement::prepare(connection, "SELECT type, name FROM sqlite_master ORDER BY name");
  if (!objects) return objects.error();
  Tables tables;
  while (true) {
    auto row = objects->step();
    if (!row) return row.error();
    if (!*row) break;
    auto type = objects->column_text(0);
    auto name = objects->column_text(1);
    if (!type || !name) return make_error("the schema cannot be read");
    // SQLite's own objects (the indexes of primary keys, ANALYZE's statistics) say nothing of who
    // made the file; only SQLite may create names that begin so.
    if (name->rfind("sqlite_", 0) == 0) continue;
    if (*type == "table") {
      tables[*name];
    } else if (other.empty()) {
      other = "the " + *type + " " + *name;
    }
  }
  for (auto& [name, columns] : tables) {
    auto info = Statement::prepare(connection, "SELECT name FROM pragma_table_info(?1)");
    if (!info) return info.error();
    if (auto bound = info->bind_text(1, name); !bound) return bound.error();
    while (true) {
      auto row = info->step();
      if (!row) return row.error();
      if (!*row) break;
      auto column = info->column_text(0);
      if (!column) return column.error();
      columns.insert(*column);
    }
  }
  return tables;
}

// The tables and columns app_schema makes, read from a database in memory that received it.
const Tables& our_tables() {
  static const Tables tables = [] {
    sqlite3* memory = nullptr;
    Tables made;
    if (sqlite3_open(":memory:", &memory) == SQLITE_OK && apply_app_schema(memory)) {
      std::string other;
      if (auto read = read_tables(memory, other)) made = std::move(*read);
    }
    sqlite3_close(memory);
    return made;
  }();
  return tables;
}

// Why the tables are not ours, or nothing when they are.
std::optional<std::string> foreign_part(const Tables& found) {
  const Tables& ours = our_tables();
  for (const auto& [name, columns] : found) {
    auto expected = ours.find(name);
    if (expected == ours.end()) return "it holds the table " + name;
    std::vector<std::string> missing;
    for (const auto& column : expected->second) {
      if (!columns.count(column)) missing.push_back(column);
    }
    if (!missing.empty()) {
      std::string list = missing.size() == 1 ? "the column " : "the columns ";
      for (std::size_t i = 0; i < missing.size(); ++i) list += (i ? ", " : "") + missing[i];
      return "its table " + name + " lacks " + list;
    }
    for (const auto& column : columns) {
      if (!expected->second.count(column)) return "its table " + name + " has the column " + column;
    }
  }
  // A table of ours that is missing is what the schema batch makes: a first start cut short, or a
  // file from before that table was added.
  return std::nullopt;
}

StartFailure unreadable(const std::filesystem::path& file, const ReadOnlyDb& db, const std::string& text) {
  StartProblem problem = problem_of_sqlite_failure(db.error_code(), file);
  if (problem == StartProblem::damaged) return {problem, file, file.string() + " cannot be read as a database: " + text};
  return {problem, file, file.string() + ": " + text};
}

}  // namespace

StartProblem problem_of_sqlite_failure(int code, const std::filesystem::path& file) {
  code &= 0xff;
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return StartProblem::damaged;
  if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM || code == SQLITE_AUTH) {
    return StartProblem::no_permission;
  }
  // A full disk shows as SQLITE_FULL when a write runs out, but as an I/O error when the shared
  // memory file of a read cannot grow: a damaged library is never told for a full disk.
  struct statvfs space {};
  bool full = ::statvfs(file.parent_path().c_str(), &space) == 0 && space.f_bavail == 0;
  if (code == SQLITE_FULL || (code == SQLITE_IOERR && full)) return StartProblem::no_space;
  return StartProblem::other;
}

std::optional<StartFailure> check_app_db(const std::filesystem::path& file) {
  struct stat info {};
  // SQLite takes a missing or empty file for a new database.
  if (::stat(file.c_str(), &info) != 0 || (S_ISREG(info.st_mode) && info.st_size == 0)) return std::nullopt;
  ReadOnlyDb db(file);
  if (!db.get()) return unreadable(file, db, db.error_text());
  auto version = integer_pragma(db.get(), "PRAGMA user_version");
  if (!version) return unreadable(file, db, version.error_text());
  auto application = integer_pragma(db.get(), "PRAGMA application_id");
  if (!application) return unreadable(file, db, application.error_text());
  const std::string unchanged = "; it is not used and was left unchanged";
  if (*version > kSchemaVersion) {
    return StartFailure{StartProblem::newer_version, file,
                        file.string() + " was written by a newer version of Varek Reader (schema version " +
                            std::to_string(*version) + ", this version knows " + std::to_string(kSchemaVersion) +
                            ")" + unchanged};
  }
  std::string other;
  auto tables = read_tables(db.get(), other);
  if (!tables) return unreadable(file, db, tables.error_text());
  std::optional<std::string> why;
  if (*application != 0) {
    why = "its application id is " + std::to_string(*application);
  } else if (*version < 0) {
    why = "its schema version is " + std::to_string(*version);
  } else if (!other.empty()) {
    why = "it holds " + other;
  } else {
    why = foreign_part(*tables);
  }
  if (!why) return std::nullopt;
  return StartFailure{StartProblem::not_ours, file,
                      file.string() + " is not a Varek Reader database (" + *why + ")" + unchanged};
}

namespace {

std::optional<std::string> language_in(const ReadOnlyDb& db) {
  if (!db.get()) return std::nullopt;
  auto statement = Statement::prepare(db.get(), "SELECT value FROM settings WHERE key = 'preferences'");
  if (!statement) return std::nullopt;
  auto row = statement->step();
  if (!row || !*row) return std::nullopt;
  auto text = statement->column_text(0);
  if (!text) return std::nullopt;
  auto preferences = nlohmann::json::parse(*text, nullptr, false);
  if (!preferences.is_object()) return std::nullopt;
  auto language = preferences.find("language");
  if (language == preferences.end() || !language->is_string()) return std::nullopt;
  std::string value = language->get<std::string>();
  if (value != "ug" && value != "tr" && value != "en") return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> stored_language(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (auto language = language_in(ReadOnlyDb(file))) return language;
  return language_in(ReadOnlyDb(file, true));
}

}  // namespace varek::host
