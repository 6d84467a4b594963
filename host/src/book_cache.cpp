// The converted book's cache file: written through a temporary file and a rename like every file
// the program keeps, read back whole, and removed with its book or when the book file changes.
#include "varek/host/book_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "varek/host/book_files.h"
#include "varek/host/file_io.h"
#include "varek/host/whole_file.h"

namespace varek::host {

Result<std::filesystem::path> book_cache_path(const framework::AppPaths& app, const std::string& id) {
  auto book = book_file_path(app, id);
  if (!book) return book.error();
  return std::filesystem::path(*book).replace_extension(".pages");
}

Result<void> book_cache_put(const framework::AppPaths& app, const std::string& id, const Bytes& data) {
  auto book = book_file_path(app, id);
  if (!book) return book.error();
  struct stat info {};
  // An opening that ends after its book was removed must not leave a cache without a book.
  if (::stat(book->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return make_error("no book file for " + id + ": its pages are not kept");
  }
  auto path = book_cache_path(app, id);
  if (!path) return path.error();
  return write_file_whole(*path, data);
}

Result<Bytes> book_cache_get(const framework::AppPaths& app, const std::string& id) {
  auto path = book_cache_path(app, id);
  if (!path) return path.error();
  struct stat info {};
  if (::stat(path->c_str(), &info) != 0 && errno == ENOENT) return Bytes{};
  return read_whole_file(*path);
}

Result<void> book_cache_remove(const framework::AppPaths& app, const std::string& id) {
  auto path = book_cache_path(app, id);
  if (!path) return path.error();
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    return file_error("cannot remove", *path, std::error_code(errno, std::generic_category()));
  }
  return {};
}

}  // namespace varek::host
