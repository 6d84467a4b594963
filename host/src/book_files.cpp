// Storing, reading and removing book files. A new file is written and flushed under
// "<id>.pending" and then renamed over the old one, so a book file under its final name is
// always whole, even after a crash.
#include "varek/host/book_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "varek/host/book_cache.h"
#include "varek/host/commands.h"
#include "varek/host/file_io.h"
#include "varek/host/uuid_text.h"

namespace varek::host {
namespace {

constexpr std::string_view kPdfMarker = "%PDF-";
constexpr std::size_t kPdfMarkerWindow = 1024;
constexpr std::array<std::uint8_t, 4> kZipLocalFileHeader{0x50, 0x4b, 0x03, 0x04};

bool has_pdf_marker(const Bytes& data) {
  // The marker must start within the first 1,024 bytes and end inside the data.
  std::size_t searched = std::min(data.size(), kPdfMarkerWindow + kPdfMarker.size() - 1);
  auto end = data.begin() + static_cast<std::ptrdiff_t>(searched);
  return std::search(data.begin(), end, kPdfMarker.begin(), kPdfMarker.end()) != end;
}

bool has_zip_header(const Bytes& data) {
  return data.size() >= kZipLocalFileHeader.size() &&
         std::equal(kZipLocalFileHeader.begin(), kZipLocalFileHeader.end(), data.begin());
}

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

// unlink() leaves a folder standing in the pending name's place alone: only a file goes.
void remove_pending(const std::filesystem::path& pending) { (void)::unlink(pending.c_str()); }

}  // namespace

Result<void> check_book_content(const std::optional<std::string>& format, const Bytes& data) {
  std::string_view name = format ? std::string_view(*format) : std::string_view("pdf");
  bool accepted = false;
  if (name == "pdf") {
    accepted = has_pdf_marker(data);
  } else if (name == "epub" || name == "docx") {
    accepted = has_zip_header(data);
  } else if (name == "md" || name == "txt") {
    accepted = true;
  }
  if (!accepted) return make_error(kInvalidBookFormat);
  return {};
}

Result<std::filesystem::path> book_file_path(const framework::AppPaths& app,
                                             const std::string& id) {
  auto canonical = parse_uuid(id);
  if (!canonical) return canonical.error();
  auto folder = app.app_data_dir();
  if (!folder) return folder.error();
  return *folder / "books" / (*canonical + ".pdf");
}

Result<void> file_put(const framework::AppPaths& app, const std::string& id, const Bytes& data,
                      const std::optional<std::string>& format) {
  // The content is checked before the id, so a bad format wins over a bad id.
  if (auto checked = check_book_content(format, data); !checked) return checked;
  auto path = book_file_path(app, id);
  if (!path) return path.error();
  std::filesystem::path folder = path->parent_path();
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) return file_error("cannot create folder", folder, code);

  // A leftover "<id>.pending" from a crash is simply truncated and reused.
  std::filesystem::path pending = *path;
  pending.replace_extension(".pending");
  if (auto written = write_whole_file(pending, data, Durability::kSynced); !written) {
    // What a full disk let through would keep the disk full: a failed put leaves nothing.
    remove_pending(pending);
    return written;
  }
  // rename() replaces an older file in one step: there is no moment without a whole book file.
  if (::rename(pending.c_str(), path->c_str()) != 0) {
    Error renamed = file_error("cannot rename " + pending.string() + " to", *path, last_error());
    remove_pending(pending);
    return renamed;
  }
  // The pages cut from the old file are not this file's; the page rebuilds them (it also checks
  // the book's hash, so a cache left by a failed removal is never shown for another file).
  (void)book_cache_remove(app, id);
  return sync_folder(folder);
}

Result<Bytes> file_get(const framework::AppPaths& app, const std::string& id) {
  auto path = book_file_path(app, id);
  if (!path) return path.error();
  return read_whole_file(*path);
}

Result<void> file_delete(const framework::AppPaths& app, const std::string& id) {
  auto path = book_file_path(app, id);
  if (!path) return path.error();
  // The cache first: a failure leaves the book whole and the removal can be tried again.
  if (auto cache = book_cache_remove(app, id); !cache) return cache;
  struct stat info {};
  if (::stat(path->c_str(), &info) != 0) return {};  // nothing there: nothing to remove
  if (::unlink(path->c_str()) != 0) return file_error("cannot remove", *path, last_error());
  return {};
}

}  // namespace varek::host
