// Shared fixtures of the host tests: a temporary folder, app.db opened there as at start, a data
// folder and save grants that the test controls, and reading rows back as text.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/framework/app_paths.h"
#include "varek/framework/save_grants.h"
#include "varek/host/db_state.h"
#include "varek/host/record_values.h"
#include "varek/host/schema.h"

namespace varek::host::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varek-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Opens the file with the flags and time-out that start-up uses, without the schema.
inline sqlite3* open_connection(const std::filesystem::path& file, int busy_ms = 5000) {
  sqlite3* connection = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
              SQLITE_OPEN_EXRESCODE;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &connection, flags, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(connection, busy_ms);
  return connection;
}

// app.db in a temporary folder with the schema applied, behind DbState as the commands get it.
class AppDb {
 public:
  explicit AppDb(int busy_ms = 5000) : file_(folder_.path() / "app.db") { open(busy_ms); }
  DbState& db() { return *db_; }
  const std::filesystem::path& file() const { return file_; }
  // Closes and opens the file again, as a second start of the program does.
  void reopen() {
    db_.reset();
    open(5000);
  }
  // Runs a query on the commands' connection; each row's columns as typed text (cell_text).
  std::vector<std::vector<std::string>> rows(const std::string& sql);
  // The only column of the only row, or "no row".
  std::string cell(const std::string& sql) {
    auto all = rows(sql);
    return all.empty() ? "no row" : all.front().front();
  }
  int count(const std::string& table) {
    return std::stoi(cell("SELECT count(*) FROM " + table).substr(4));
  }

 private:
  void open(int busy_ms) {
    sqlite3* connection = open_connection(file_, busy_ms);
    auto applied = apply_app_schema(connection);
    EXPECT_TRUE(applied.has_value()) << applied.error_text();
    db_ = std::make_unique<DbState>(connection);
  }

  TempFolder folder_;
  std::filesystem::path file_;
  std::unique_ptr<DbState> db_;
};

// A column value with its storage class: "NULL", "int:12", "real:0.5" or "text:abc".
inline std::string cell_text(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return "int:" + std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return "real:" + compact_json(sqlite3_column_double(statement, column));
    default:
      return "text:" +
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                         sqlite3_column_bytes(statement, column));
  }
}

inline std::vector<std::vector<std::string>> query_rows(sqlite3* connection,
                                                        const std::string& sql) {
  std::vector<std::vector<std::string>> result;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(connection);
    return result;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i)
      row.push_back(cell_text(statement, i));
    result.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return result;
}

inline std::vector<std::vector<std::string>> AppDb::rows(const std::string& sql) {
  auto lock = db_->lock();
  if (!lock) {
    ADD_FAILURE() << lock.error_text();
    return {};
  }
  return query_rows(lock->connection(), sql);
}

// A data folder that the test names, or the lookup failure of a system without one.
class FixedAppPaths : public framework::AppPaths {
 public:
  explicit FixedAppPaths(std::optional<std::filesystem::path> folder)
      : folder_(std::move(folder)) {}
  Result<std::filesystem::path> app_data_dir() const override {
    if (!folder_) return make_error("unknown path");
    return *folder_;
  }

 private:
  std::optional<std::filesystem::path> folder_;
};

// The whole content of a file as text ("" when it cannot be read).
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A book record as the page stores one, with no cover.
inline nlohmann::json book_record(const std::string& id) {
  using nlohmann::json;
  return json{{"id", id},         {"title", "Kitab"},  {"author", ""},       {"tags", json::array()},
              {"hash", "ab"},     {"size", 1},         {"pageCount", 10},    {"format", "pdf"},
              {"addedAt", "2026-01-01T00:00:00.000Z"}, {"lastOpenedAt", ""}, {"favorite", false},
              {"bookmarks", json::array()},            {"annotations", json::array()},
              {"progress", {{"page", 3}, {"offset", 0}, {"zoom", 1}, {"mode", "continuous"}, {"fit", "width"}}}};
}

// The paths "returned by the save dialog" in this test.
class GrantedPaths : public framework::SaveGrants {
 public:
  explicit GrantedPaths(std::set<std::filesystem::path> paths) : paths_(std::move(paths)) {}
  bool was_chosen(const std::filesystem::path& path) const override {
    return paths_.count(path) > 0;
  }

 private:
  std::set<std::filesystem::path> paths_;
};

}  // namespace varek::host::testing
