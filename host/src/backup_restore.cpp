// The restore's host side: the outline of a chosen backup file and each book from its stretch of
// the file, read in pieces, so neither the page nor the host ever holds a whole book.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "varek/framework/invocation.h"
#include "varek/host/backup_commands.h"
#include "varek/host/backup_scan.h"
#include "varek/host/file_io.h"

namespace varek::host {
namespace {

// A multiple of 4 characters, so that each piece but a text's last decodes on its own.
constexpr std::size_t kPieceChars = 4 * 1024 * 1024;

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

// A file the user chose in the open dialog, open for reading.
class ChosenFile {
public:
  static Result<ChosenFile> open(const framework::SaveGrants& opened, const std::string& path) {
    if (!opened.was_chosen(std::filesystem::path(path))) {
      return make_error("refused to read \"" + path + "\": only a file chosen in the open dialog can be read");
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return file_error("cannot open", path, last_error());
    ChosenFile file(path, fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return file_error("cannot read", path, last_error());
    file.size_ = static_cast<std::uint64_t>(info.st_size);
    return file;
  }
  ChosenFile(ChosenFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
  }
  ChosenFile(const ChosenFile&) = delete;
  ~ChosenFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  std::uint64_t size() const { return size_; }

  // Fills `piece` from byte `at`; the whole piece must lie inside the file.
  Result<void> read(Bytes& piece, std::uint64_t at) const {
    std::size_t filled = 0;
    while (filled < piece.size()) {
      ssize_t got = ::pread(fd_, piece.data() + filled, piece.size() - filled, static_cast<off_t>(at + filled));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return file_error("cannot read", path_, last_error());
      if (got == 0) return make_error(path_ + " ended at byte " + std::to_string(at + filled) + " while being read");
      filled += static_cast<std::size_t>(got);
    }
    return {};
  }

private:
  ChosenFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Appends bytes [start, end) of the file to `out`, in pieces.
Result<void> keep_range(const ChosenFile& file, std::uint64_t start, std::uint64_t end, Bytes& out) {
  Bytes piece;
  for (std::uint64_t at = start; at < end; at += piece.size()) {
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPieceChars, end - at)));
    if (auto read = file.read(piece, at); !read) return read;
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return {};
}

// Bytes a Base64 text of `length` characters with `padding` "=" at its end decodes to.
std::uint64_t decoded_length(std::uint64_t length, std::uint64_t padding) {
  if (length % 4 == 0) return length / 4 * 3 - padding;
  return length / 4 * 3 + (length % 4 == 1 ? 0 : length % 4 - 1);
}

}  // namespace

Result<nlohmann::json> scan_backup(const framework::SaveGrants& opened, const std::string& path,
                                   const std::string& marker) {
  auto file = ChosenFile::open(opened, path);
  if (!file) return file.error();
  BackupScanner scanner;
  Bytes piece;
  for (std::uint64_t at = 0; at < file->size(); at += piece.size()) {
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPieceChars, file->size() - at)));
    if (auto read = file->read(piece, at); !read) return read.error();
    scanner.scan(piece.data(), piece.size());
  }

  Bytes document;
  nlohmann::json texts = nlohmann::json::array();
  std::uint64_t kept = 0;
  for (std::size_t index = 0; index < scanner.found().size(); ++index) {
    const FoundText& text = scanner.found()[index];
    if (auto read = keep_range(*file, kept, text.start, document); !read) return read.error();
    std::string placeholder = marker;
    placeholder.append(std::to_string(index));
    document.insert(document.end(), placeholder.begin(), placeholder.end());
    kept = text.end;
    texts.push_back({{"start", text.start}, {"end", text.end}, {"firstPad", text.first_pad},
                     {"padding", text.padding}, {"broken", text.broken}, {"head", text.head}});
  }
  if (auto read = keep_range(*file, kept, file->size(), document); !read) return read.error();
  return nlohmann::json{{"document", framework::base64_encode(document)}, {"texts", std::move(texts)}};
}

Result<void> restore_backup_book(const framework::AppPaths& app, const framework::SaveGrants& opened,
                                 const std::string& path, const std::string& id, std::uint64_t start,
                                 std::uint64_t end, const std::optional<std::string>& format) {
  auto file = ChosenFile::open(opened, path);
  if (!file) return file.error();
  if (start > end || end > file->size()) {
    return make_error("bytes " + std::to_string(start) + " to " + std::to_string(end) + " lie outside " + path +
                      " of " + std::to_string(file->size()) + " bytes");
  }
  const std::uint64_t length = end - start;
  if (length == 0) {
    if (auto put = file_put_piece(app, id, 0, {}); !put) return put;
  }
  Bytes piece;
  std::uint64_t written = 0;
  std::uint64_t padding = 0;
  for (std::uint64_t at = start; at < end; at += piece.size()) {
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPieceChars, end - at)));
    if (auto read = file->read(piece, at); !read) return read;
    auto data = decode_base64_text(piece);
    if (!data) return data.error();
    if (auto put = file_put_piece(app, id, written, *data); !put) return put;
    written += data->size();
    padding = 0;
    while (padding < 2 && padding < piece.size() && piece[piece.size() - 1 - padding] == '=') ++padding;
  }
  // A piece before the last with "=" at its end decodes short, and the size tells.
  return file_put_finish(app, id, decoded_length(length, padding), format);
}

}  // namespace varek::host
