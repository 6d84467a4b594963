// The writes of a "books" or "snapshots" put: the record text with its typed mirror. They run
// inside the put's transaction; the first failing statement ends them with SQLite's text.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "varek/framework/result.h"

struct sqlite3;

namespace varek::host {

// Checks the id as a UUID, then upserts the book and its progress and replaces its bookmark and
// highlight rows. Keys and file_path use the id text as sent.
Result<void> put_book(sqlite3* connection, const std::string& id, const nlohmann::json& record,
                      const std::string& value);

// Upserts the snapshot row with its typed columns.
Result<void> put_snapshot(sqlite3* connection, const std::string& id, const nlohmann::json& record,
                          const std::string& value);

}  // namespace varek::host
