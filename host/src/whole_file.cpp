// Whole-or-nothing file writes. The unnamed file (O_TMPFILE) is linked under a fresh temporary name
// and renamed over the target: a link cannot replace a file, and a rename is the one step that
// swaps old for new.
#include "varek/host/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "varek/host/file_io.h"

namespace varek::host {
namespace {

// Replaces a file so that readers see the old contents or the new, with the order beside, write as
// often as needed, then commit. The data goes into a temporary file in the target's folder, and
// commit puts it in place. fd_ and named_temp_ record what is still open or named on disk, and the
// destructor cleans up by them, so an object dropped before commit leaves the target as it was.
constexpr std::string_view kTempMark = ".varek-";
constexpr std::string_view kTempEnd = ".part";

// Call it directly after the failed call, before another one can change errno.
std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

// Sixteen digits of four bits use up the 64-bit value, lowest digit first: a value ending in 1f
// gives a text that begins with "f1". is_temporary_name_of expects this length and lower case.
std::string random_suffix() {
  static std::random_device device;
  static std::mt19937_64 generator(device());
  static const char digits[] = "0123456789abcdef";
  std::string text;
  auto value = generator();
  for (int i = 0; i < 16; ++i, value >>= 4) text.push_back(digits[value & 15]);
  return text;
}

// Names are appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + string.
std::string hidden_prefix(const std::filesystem::path& target) {
  std::string name(1, '.');
  name.append(target.filename().string()).append(kTempMark);
  return name;
}

// Stays in the target's folder, because rename cannot cross file systems. For a.pdf the name looks
// like .a.pdf.varek-0123456789abcdef.part.
std::filesystem::path temporary_name(const std::filesystem::path& target) {
  return target.parent_path() / hidden_prefix(target).append(random_suffix()).append(kTempEnd);
}

// A bare file name has an empty parent path, which cannot be opened as a folder.
std::filesystem::path folder_of(const std::filesystem::path& target) {
  auto folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Removes named temporary files of this target that a crash left behind.
void remove_leftovers(const std::filesystem::path& target) {
  std::error_code code;
  std::filesystem::directory_iterator it(folder_of(target), code), end;
  // Best effort: a folder that cannot be listed ends the loop, and a file that cannot be removed
  // is passed over.
  for (; !code && it != end; it.increment(code)) {
    if (is_temporary_name_of(target, it->path().filename().string())) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

// Writing through a symbolic link keeps the link: the file it points at is replaced.
std::filesystem::path real_target(const std::filesystem::path& target) {
  std::error_code code;
  if (!std::filesystem::is_symlink(target, code)) return target;
  auto resolved = std::filesystem::weakly_canonical(target, code);
  return code ? target : resolved;
}


}  // namespace

// remove_leftovers deletes what this accepts, so the whole name must match. The length test comes
// first and makes the fixed offsets below valid.
bool is_temporary_name_of(const std::filesystem::path& target, const std::string& file_name) {
  std::string prefix = hidden_prefix(target);
  if (file_name.size() != prefix.size() + 16 + kTempEnd.size()) return false;
  if (file_name.compare(0, prefix.size(), prefix) != 0) return false;
  if (file_name.compare(file_name.size() - kTempEnd.size(), kTempEnd.size(), kTempEnd) != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 16; ++i) {
    char c = file_name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

WholeFile::WholeFile(std::filesystem::path target, int fd, std::filesystem::path named_temp)
    : target_(std::move(target)), fd_(fd), named_temp_(std::move(named_temp)) {}

WholeFile::WholeFile(WholeFile&& other) noexcept
    : target_(std::move(other.target_)), fd_(other.fd_), named_temp_(std::move(other.named_temp_)) {
  // Otherwise the moved-from object's destructor would close the descriptor and delete the
  // temporary file that now belong to this one.
  other.fd_ = -1;
  other.named_temp_.clear();
}

WholeFile::~WholeFile() { discard(); }

// Resets both fields, so a second call does nothing. An unnamed file needs no unlink: it
// disappears when closed.
void WholeFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_temp_.empty()) ::unlink(named_temp_.c_str());
  named_temp_.clear();
}

Result<WholeFile> WholeFile::beside(const std::filesystem::path& requested) {
  // Later steps use the resolved path, while errors from this function name the path the caller
  // gave.
  std::filesystem::path target = real_target(requested);
  std::filesystem::path folder = folder_of(target);
  struct stat folder_info {};
  if (::stat(folder.c_str(), &folder_info) != 0) return file_error("cannot create", requested, last_error());
  if (!S_ISDIR(folder_info.st_mode)) {
    return file_error("cannot create", requested, std::make_error_code(std::errc::not_a_directory));
  }
  struct stat target_info {};
  bool exists = ::stat(target.c_str(), &target_info) == 0;
  if (exists && S_ISDIR(target_info.st_mode)) {
    return file_error("cannot create", requested, std::make_error_code(std::errc::is_a_directory));
  }
  // Must run before this object's own temporary file exists, since that name would match too.
  remove_leftovers(target);

  std::filesystem::path named;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // No unnamed files on this file system: a named one, removed on failure and at the next export.
    named = temporary_name(target);
    // O_EXCL refuses a name that already exists, so no other file is overwritten.
    fd = ::open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return file_error("cannot create", requested, last_error());
  }
  // A replaced file keeps its permissions.
  if (exists) (void)::fchmod(fd, target_info.st_mode & 07777);
  return WholeFile(std::move(target), fd, std::move(named));
}

Result<void> WholeFile::write(const std::uint8_t* data, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    // May take fewer bytes than asked: if 6 of 10 are written, the next round sends the last 4. A
    // call interrupted by a signal is repeated.
    ssize_t put = ::write(fd_, data + written, size - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      return file_error("cannot write", target_, last_error());
    }
    written += static_cast<std::size_t>(put);
  }
  return {};
}

Result<void> WholeFile::commit() {
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fdatasync(fd_) != 0) return file_error("cannot write", target_, last_error());
  if (named_temp_.empty()) {
    std::filesystem::path named = temporary_name(target_);
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // Following the /proc link leads to the open unnamed file and gives it a name.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return file_error("cannot write", target_, last_error());
    }
    // From here discard knows the name and removes the file if a later step fails.
    named_temp_ = named;
  }
  int fd = fd_;
  // Cleared before the close, so discard does not close the same number again, even if close
  // reports an error.
  fd_ = -1;
  if (::close(fd) != 0) return file_error("cannot write", target_, last_error());
  if (::rename(named_temp_.c_str(), target_.c_str()) != 0) {
    return file_error("cannot rename " + named_temp_.string() + " to", target_, last_error());
  }
  named_temp_.clear();
  // An error from here comes after the rename: the target already has the new contents.
  return sync_folder(folder_of(target_));
}

Result<void> write_file_whole(const std::filesystem::path& path, const Bytes& data) {
  auto file = WholeFile::beside(path);
  if (!file) return file.error();
  // On an early return the destructor removes the temporary file.
  if (auto written = file->write(data.data(), data.size()); !written) return written;
  return file->commit();
}

}  // namespace varek::host
