// The schema of app.db and the collection map. The typed columns and the progress, bookmark and
// highlight tables are a write-only mirror of the record texts.
#include "varek/host/schema.h"

#include <array>

#include "varek/host/sqlite_statement.h"

namespace varek::host {

const char* const app_schema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS books (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  author TEXT,
  file_path TEXT NOT NULL UNIQUE,
  file_hash TEXT,
  file_size INTEGER,
  page_count INTEGER,
  cover_thumb_path TEXT,
  language TEXT,
  tags TEXT,
  added_at TEXT NOT NULL,
  last_opened_at TEXT,
  is_favorite INTEGER DEFAULT 0,
  data_json TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS reading_progress (
  book_id TEXT PRIMARY KEY REFERENCES books(id) ON DELETE CASCADE,
  current_page INTEGER NOT NULL DEFAULT 1,
  scroll_offset REAL,
  zoom_level REAL DEFAULT 1.0,
  reading_mode TEXT DEFAULT 'continuous',
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS bookmarks (
  id TEXT PRIMARY KEY,
  book_id TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  page INTEGER NOT NULL,
  label TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS highlights (
  id TEXT PRIMARY KEY,
  book_id TEXT NOT NULL REFERENCES books(id) ON DELETE CASCADE,
  page INTEGER NOT NULL,
  color TEXT NOT NULL,
  text_snippet TEXT,
  note TEXT,
  rect_json TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS snapshots (
  id TEXT PRIMARY KEY,
  book_id TEXT REFERENCES books(id) ON DELETE CASCADE,
  page INTEGER,
  image_path TEXT,
  width INTEGER,
  height INTEGER,
  created_at TEXT,
  data_json TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS reading_sessions (
  id TEXT PRIMARY KEY,
  data_json TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
PRAGMA user_version = 1;
)sql";

Result<void> apply_app_schema(sqlite3* connection) { return execute_batch(connection, app_schema); }

Result<CollectionColumns> collection_columns(std::string_view collection) {
  struct Entry {
    std::string_view name;
    CollectionColumns columns;
  };
  // These names end up as SQL text in the record store, so they must stay fixed here. The
  // progress, bookmark and highlight tables have no entry and cannot be reached as collections.
  static constexpr std::array<Entry, 4> kCollections{{
      {"books", {"books", "id", "data_json"}},
      {"snapshots", {"snapshots", "id", "data_json"}},
      {"settings", {"settings", "key", "value"}},
      {"reading_sessions", {"reading_sessions", "id", "data_json"}},
  }};
  for (const auto& entry : kCollections) {
    // The match is exact and case-sensitive: "books" is found, "Books" ends in the error below.
    if (entry.name == collection) return entry.columns;
  }
  return make_error(kUnknownCollection);
}

}  // namespace varek::host
