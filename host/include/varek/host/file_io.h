// Whole-file reads and writes with the system's error text, naming the path, on failure.
#pragma once

#include <filesystem>
#include <string_view>

#include "varek/framework/result.h"

namespace varek::host {

// The whole content of the file.
Result<Bytes> read_whole_file(const std::filesystem::path& path);

enum class Durability { kNone, kSynced };

// Creates or truncates the file and writes all of data; kSynced also flushes it to the disk
// before answering. Creates no folder.
Result<void> write_whole_file(const std::filesystem::path& path, const Bytes& data,
                              Durability durability);

// Makes a rename in the folder survive a power cut as well as a crash.
Result<void> sync_folder(const std::filesystem::path& folder);

// The system's text for an error code, with the operation and the path it concerned.
Error file_error(std::string_view operation, const std::filesystem::path& path,
                 std::error_code code);

}  // namespace varek::host
