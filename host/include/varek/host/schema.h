// What app.db holds: the schema batch run at every start, and the map from the page's collection
// names to a table with its key and value columns.
#pragma once

#include <string_view>

#include "varek/framework/result.h"

struct sqlite3;

namespace varek::host {

inline constexpr const char* kUnknownCollection = "Unknown collection";

// Write-ahead logging, foreign keys on, the seven tables when missing, user_version 1. Existing
// tables are left as they are.
extern const char* const app_schema;

// Runs app_schema as one batch; the first failing statement ends it with SQLite's text.
Result<void> apply_app_schema(sqlite3* connection);

// The names a record command may put into a statement. Nothing else ever is.
struct CollectionColumns {
  std::string_view table;
  std::string_view key;
  std::string_view value;
};

// The exact (byte for byte) collection name's columns, or kUnknownCollection.
Result<CollectionColumns> collection_columns(std::string_view collection);

}  // namespace varek::host
