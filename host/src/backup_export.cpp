// The backup file written by the host: the page hands over the records' JSON, the host reads each
// book file in pieces and writes its Base64 straight into the file, so neither side ever holds
// the whole backup or a whole book.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>

#include "varek/framework/invocation.h"
#include "varek/host/backup_commands.h"
#include "varek/host/book_files.h"
#include "varek/host/file_io.h"
#include "varek/host/whole_file.h"

namespace varek::host {
namespace {

// A multiple of 3, so the Base64 of the pieces joins into the Base64 of the whole file.
constexpr std::size_t kPieceBytes = 3 * 1024 * 1024;

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

Result<void> write_book_base64(const std::filesystem::path& book, WholeFile& out) {
  int fd = ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file_error("cannot open", book, last_error());
  Bytes piece(kPieceBytes);
  std::size_t filled = 0;
  Result<void> outcome;
  while (true) {
    ssize_t got = ::read(fd, piece.data() + filled, piece.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      outcome = file_error("cannot read", book, last_error());
      break;
    }
    filled += static_cast<std::size_t>(got);
    bool at_end = got == 0;
    if (filled == piece.size() || (at_end && filled > 0)) {
      Bytes whole(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(filled));
      if (auto written = out.write(framework::base64_encode(whole)); !written) {
        outcome = written;
        break;
      }
      filled = 0;
    }
    if (at_end) break;
  }
  ::close(fd);
  return outcome;
}

}  // namespace

Result<void> export_backup(const framework::AppPaths& app, const framework::SaveGrants& grants,
                           const std::string& path, const std::string& head,
                           const std::vector<std::string>& book_ids, const std::string& tail) {
  if (!grants.was_chosen(std::filesystem::path(path))) {
    return make_error("refused to export to \"" + path +
                      "\": only a path chosen in the save dialog can be written");
  }
  std::vector<std::filesystem::path> books;
  books.reserve(book_ids.size());
  for (const auto& id : book_ids) {
    auto book = book_file_path(app, id);
    if (!book) return book.error();
    books.push_back(*book);
  }
  auto out = WholeFile::beside(path);
  if (!out) return out.error();
  if (auto written = out->write(head); !written) return written;
  for (std::size_t i = 0; i < books.size(); ++i) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on const char* + string.
    std::string key = i ? "," : "";
    key.append(nlohmann::json(book_ids[i]).dump()).append(":\"");
    if (auto written = out->write(key); !written) return written;
    if (auto written = write_book_base64(books[i], *out); !written) return written;
    if (auto written = out->write("\""); !written) return written;
  }
  if (auto written = out->write(tail); !written) return written;
  return out->commit();
}

}  // namespace varek::host
