// The record store's schema batch, run once by setup_app on the freshly opened connection.
#pragma once

#include "varek/framework/result.h"

struct sqlite3;

namespace varek::host {

// Runs the whole schema as one batch; SQLite's text on failure.
Result<void> apply_app_schema(sqlite3* connection);

}  // namespace varek::host
