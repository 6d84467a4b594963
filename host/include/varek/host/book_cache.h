// A converted book's pages kept beside its file as app_data_dir/books/<id>.pages: what the page
// cut at import, read back at the next opening. A cache, not a record: the page checks and
// rebuilds it, it goes whenever its book file is replaced or removed, and backups leave it out.
#pragma once

#include <filesystem>
#include <string>

#include "varek/framework/app_paths.h"
#include "varek/framework/result.h"

namespace varek::host {

// books/<canonical id>.pages, beside the book's own file. Creates nothing.
Result<std::filesystem::path> book_cache_path(const framework::AppPaths& app, const std::string& id);

// Writes the cache whole or not at all; refused when the book has no file (removed meanwhile).
Result<void> book_cache_put(const framework::AppPaths& app, const std::string& id, const Bytes& data);

// The stored cache, or no bytes when there is none.
Result<Bytes> book_cache_get(const framework::AppPaths& app, const std::string& id);

// Removes the cache; none there is no failure.
Result<void> book_cache_remove(const framework::AppPaths& app, const std::string& id);

}  // namespace varek::host
