// Reading and writing whole files through the POSIX calls, so that every failure carries the
// system's own text.
#include "varek/host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varek::host {
namespace {

// Turns failed system calls into an Error whose text joins the operation, the path and the
// system's message for errno. Each failure reads errno before the FileDescriptor's destructor
// runs, since that close could overwrite it. Reading and writing both loop, because one call may
// move fewer bytes than asked, and a call interrupted by a signal is repeated.
std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting a failure that a late write-back may only show here.
  std::error_code close() {
    // The member is cleared first so that the destructor does not close the same number again; by
    // then it could belong to a file another thread has opened.
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code() : last_error();
  }

 private:
  int fd_;
};

}  // namespace

Error file_error(std::string_view operation, const std::filesystem::path& path,
                 std::error_code code) {
  return make_error(std::string(operation) + " " + path.string() + ": " + code.message());
}

// Flushing a file does not by itself make its name in the folder durable; after a create or rename
// the folder needs this flush too.
Result<void> sync_folder(const std::filesystem::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return file_error("cannot open", folder, last_error());
  if (::fsync(fd.get()) != 0) return file_error("cannot flush", folder, last_error());
  return {};
}

Result<Bytes> read_whole_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return file_error("cannot open", path, last_error());
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return file_error("cannot read", path, last_error());
  if (S_ISDIR(info.st_mode)) {
    return file_error("cannot read", path, std::make_error_code(std::errc::is_a_directory));
  }
  // The size is a hint only (the file may change while it is read): read until the end.
  Bytes data(static_cast<std::size_t>(info.st_size) + 1);
  // The extra byte lets a file of the reported size end without doubling the buffer: 10 bytes get
  // a buffer of 11, the second read asks for 1 and gets 0, and the data shrinks to 10. It also
  // keeps the buffer from starting empty, which doubling could not grow.
  std::size_t filled = 0;
  while (true) {
    if (filled == data.size()) data.resize(data.size() * 2);
    ssize_t got = ::read(file.get(), data.data() + filled, data.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return file_error("cannot read", path, last_error());
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  data.resize(filled);
  return data;
}

Result<void> write_whole_file(const std::filesystem::path& path, const Bytes& data,
                              Durability durability) {
  // An existing file is emptied here, before the first byte is written, so a later failure leaves
  // it short.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return file_error("cannot create", path, last_error());
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t put = ::write(file.get(), data.data() + written, data.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return file_error("cannot write", path, last_error());
    }
    written += static_cast<std::size_t>(put);
  }
  if (durability == Durability::kSynced && ::fdatasync(file.get()) != 0) {
    return file_error("cannot write", path, last_error());
  }
  if (auto closed = file.close()) return file_error("cannot write", path, closed);
  return {};
}

}  // namespace varek::host
