// Whether an existing app.db is this program's, decided read-only before anything may write to it,
// and the interface language stored in it, for a failure's dialog.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "varek/host/start_failure.h"

namespace varek::host {

// The schema version this program writes and knows.
inline constexpr int kSchemaVersion = 1;

// Nothing when the file may be opened for writing: it is missing or empty, or it holds no schema
// objects but tables of app_schema (any of them), each with exactly their columns, no application
// id and a schema version from 0 to kSchemaVersion. Otherwise why it is not used: another
// program's, a newer version's, or unreadable. The file is never written.
std::optional<StartFailure> check_app_db(const std::filesystem::path& file);

// What an SQLite result code met on `file` means for the user.
StartProblem problem_of_sqlite_failure(int code, const std::filesystem::path& file);

// The "language" of the "preferences" setting ("ug", "tr" or "en"), read without writing; nothing
// when the file, the table or the value cannot be read.
std::optional<std::string> stored_language(const std::filesystem::path& file);

}  // namespace varek::host
