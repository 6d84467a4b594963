// The book files under app_data_dir/books: one file per book, named by the canonical id, with the
// content check every stored book must pass.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "varek/framework/app_paths.h"
#include "varek/framework/result.h"

namespace varek::host {

inline constexpr const char* kInvalidBookFormat = "Invalid or unsupported book format";

// "pdf" (also when absent): "%PDF-" wholly within the data, starting at offset 0 to 1,023.
// "epub", "docx": a ZIP local-file header first. "md", "txt": anything. Any other format, or
// data that fails its check: kInvalidBookFormat.
Result<void> check_book_content(const std::optional<std::string>& format, const Bytes& data);

// app_data_dir/books/<canonical lower-case id>.pdf, whatever the format; every form of one UUID
// names the same file. Creates nothing.
Result<std::filesystem::path> book_file_path(const framework::AppPaths& app, const std::string& id);

}  // namespace varek::host
