// The install step of the updater, in POSIX calls: the private folder, exclusive file creation,
// the checked copy beside the target, the previous executable kept by a hard link (or a copy where
// links are refused), the copy's own "--version" run, and the final rename, which replaces the
// target atomically.
#include "varek/framework/update_install.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace varek::framework {
namespace {

// Puts a new executable in the place of the installed one and holds the helpers around that step.
// The package is copied beside the target while the caller's check sees each chunk; the copy is
// then made executable, synced, optionally run, and renamed over the target after the old file has
// been kept. Guard objects close descriptors and remove temporary files on the early returns. A
// separate part reads and removes the note about a failed update. Errors of system calls are built
// from errno, so the error must be made right after the failing call.
Error system_error(const std::string& what) { return make_error(what + ": " + std::strerror(errno)); }

std::string random_suffix() {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string out;
  // The array's size counts the closing zero byte, so 37 - 1 = 36 leaves just the letters and
  // digits to choose from.
  for (int i = 0; i < 12; ++i) out += letters[device() % (sizeof letters - 1)];
  return out;
}

// Owns one descriptor, with -1 for none, and closes it when it goes out of scope. Copying is
// forbidden because two owners would close the same number twice.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  Result<void> close() {
    int fd = fd_;
    // Given up before the call, so that the destructor does not close the number again, even when
    // this close fails. Callers close by hand where a late write error must stop the install; the
    // destructor would drop it.
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) return system_error("close");
    return {};
  }

private:
  int fd_;
};

// Removes a file on every path out unless released.
class RemoveOnExit {
public:
  explicit RemoveOnExit(std::filesystem::path path) : path_(std::move(path)) {}
  ~RemoveOnExit() {
    // An empty path means released. Release after the rename, when the temporary name no longer
    // exists.
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  void release() { path_.clear(); }

private:
  std::filesystem::path path_;
};

Result<void> write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // One write may take less than it was given: of 1000 bytes it may take 600, and the loop then
    // sends the other 400. A signal that comes before any byte is written only repeats the call.
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error("write");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

// Copies an open file to another, handing every chunk to `each` first.
Result<void> copy_file(int from, int to, const std::function<void(const std::uint8_t*, std::size_t)>& each) {
  std::vector<std::uint8_t> buffer(1 << 20);
  while (true) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error("read");
    }
    if (n == 0) return {};
    // The callback sees the same buffer that is then written, so a check covers the very bytes of
    // the copy and not a second reading of the source. An empty callback is allowed.
    if (each) each(buffer.data(), static_cast<std::size_t>(n));
    if (auto written = write_all(to, buffer.data(), static_cast<std::size_t>(n)); !written) return written;
  }
}

// A new file beside `near` with a fresh hidden name.
Result<CreatedFile> create_beside(const std::filesystem::path& folder, const std::string& stem, mode_t mode) {
  // O_EXCL makes the open fail if the name exists, even as a link, so no existing file is reused.
  // Only that failure earns a new name. The caller takes over both the open descriptor and the
  // removal of the file.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::filesystem::path path = folder / ("." + stem + "-" + random_suffix());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return CreatedFile{fd, path};
    if (errno != EEXIST) return system_error("create " + path.string());
  }
  return make_error("no free temporary name in " + folder.string());
}

// "<target>.previous" made to hold the target's current bytes, replacing an older one at once.
Result<void> keep_previous(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  std::string name = target.filename().string();
  std::filesystem::path previous = folder / (name + ".previous");
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::filesystem::path link = folder / ("." + name + ".previous-" + random_suffix());
    // The link gets a temporary name first because link() refuses a name that exists, while
    // rename() can take over an older ".previous" without a moment in which it is missing.
    if (::link(target.c_str(), link.c_str()) == 0) {
      RemoveOnExit cleanup(link);
      if (::rename(link.c_str(), previous.c_str()) != 0) return system_error("rename " + previous.string());
      cleanup.release();
      return {};
    }
    if (errno == EEXIST) continue;
    break;
  }
  // The folder refuses hard links: copy the bytes instead.
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return system_error("stat " + target.string());
  FileDescriptor from(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) return system_error("open " + target.string());
  // Private while it is being filled; the target's permission bits are set once the bytes are
  // complete. The rename comes last, so a failed copy leaves an older ".previous" alone.
  auto copy = create_beside(folder, name + ".previous", 0600);
  if (!copy) return copy.error();
  FileDescriptor to(copy->fd);
  RemoveOnExit cleanup(copy->path);
  if (auto copied = copy_file(from.get(), to.get(), nullptr); !copied) return copied;
  if (::fchmod(to.get(), info.st_mode & 0777) != 0) return system_error("chmod " + copy->path.string());
  if (auto closed = to.close(); !closed) return closed;
  if (::rename(copy->path.c_str(), previous.c_str()) != 0) return system_error("rename " + previous.string());
  cleanup.release();
  return {};
}

// Asks for the folder's entries, and so the rename, to be written to disk. No failure is reported,
// since the new file is already in place by then.
void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Result<void> check_program_version(const std::filesystem::path& program, const std::string& version,
                                   std::chrono::milliseconds limit) {
  int out[2];
  // Close-on-exec keeps both pipe ends out of the started program. The copy that dup2 puts on its
  // standard output does not inherit that flag and stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) return system_error("pipe");
  std::string name = program.string();
  char argument[] = "--version";
  char* argv[] = {name.data(), argument, nullptr};
  // Made before fork: between fork and exec only async-signal-safe calls run.
  std::vector<char*> env;
  for (char** entry = environ; *entry; ++entry) {
    if (!std::string_view(*entry).starts_with("VAREK_STARTED_FD=")) env.push_back(*entry);
  }
  env.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    // With an empty standard input the program cannot wait for input or take the caller's. Its
    // error output stays the one it inherited.
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::execve(name.c_str(), argv, env.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return system_error("fork");
  }
  // The parent's write end is closed by now; otherwise the read below would not see the end of the
  // output when the child exits.
  FileDescriptor reader(out[0]);
  std::string printed;
  // One deadline covers both the reading and the wait for the exit, so output in small pieces does
  // not extend the time.
  auto deadline = std::chrono::steady_clock::now() + limit;
  bool ended = false;
  while (!ended) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watch{reader.get(), POLLIN, 0};
    int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    ssize_t n = ::read(reader.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ended = true;
    // Past the cap the output is still read but dropped, so a talkative program does not block on
    // a full pipe. The size is tested before adding, so at most 4095 + 256 = 4351 bytes are kept.
    if (n > 0 && printed.size() < 4096) printed.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  pid_t done = 0;
  // The end of output does not yet mean that the process has exited, so its status is asked for
  // every 10 ms until the deadline. If the output did not end in time, this loop is skipped and
  // `done` stays 0.
  while (ended && (done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    ::usleep(10000);
  }
  // The kill is followed by a wait without a time limit, so that no zombie process is left behind.
  if (done != pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return make_error("the new version did not answer --version in time");
  }
  // Death by a signal is shown the way shells do: signal 11 gives 128 + 11 = 139. A program that
  // could not be started ends with 127.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return make_error("the new version cannot run here: --version ended with status " +
                      std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
  }
  auto first = printed.find_first_not_of(" \t\r\n");
  auto last = printed.find_last_not_of(" \t\r\n");
  std::string shown = first == std::string::npos ? "" : printed.substr(first, last - first + 1);
  // The whole trimmed output must equal the version: "1.4.0\n" matches "1.4.0", but "app 1.4.0"
  // does not.
  if (shown != version) return make_error("the new version says it is " + shown + ", not " + version);
  return {};
}

Result<std::filesystem::path> prepare_update_folder(const std::filesystem::path& data_dir) {
  std::filesystem::path folder = data_dir / "updates";
  std::error_code error;
  std::filesystem::create_directories(data_dir, error);
  if (error) return make_error("create " + data_dir.string() + ": " + error.message());
  // A folder that is already there is accepted at first and judged by the checks below. lstat does
  // not follow links, so a link in its place is refused even if it leads to a folder of this user.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return system_error("create " + folder.string());
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return system_error("stat " + folder.string());
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return make_error(folder.string() + " is not a private folder of this user");
  }
  // An existing folder with wider rights is narrowed, for example from 0755 to 0700.
  if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return system_error("chmod " + folder.string());
  return folder;
}

// Only the owner can read or write the file. The caller receives the open descriptor and must
// close it, and also removes the file when done.
Result<CreatedFile> create_private_file(const std::filesystem::path& folder, const std::string& suffix) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::filesystem::path path = folder / (random_suffix() + suffix);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return CreatedFile{fd, path};
    if (errno != EEXIST) return system_error("create " + path.string());
  }
  return make_error("no free file name in " + folder.string());
}

Result<void> install_executable(const std::filesystem::path& package, const std::filesystem::path& target,
                                const PackageCheck& check) {
  // The target must already exist, as its permission bits are carried over to the new file.
  struct stat installed {};
  if (::stat(target.c_str(), &installed) != 0) return system_error("stat " + target.string());
  FileDescriptor from(::open(package.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (from.get() < 0) return system_error("open " + package.string());

  // 1. The checked copy, not yet executable.
  auto copy = create_beside(target.parent_path(), target.filename().string() + ".update", 0600);
  if (!copy) return copy.error();
  FileDescriptor to(copy->fd);
  RemoveOnExit cleanup(copy->path);
  // Unchecked bytes reach the disk here, but in a file with mode 0600 that is removed if the
  // verdict is bad. `finish` must come after the last chunk and before the copy becomes
  // executable.
  if (auto copied = copy_file(from.get(), to.get(), check.update); !copied) return copied;
  if (auto verdict = check.finish(); !verdict) return verdict;

  // 2. Executable, with the installed one's permission bits, and on the disk.
  mode_t mode = (installed.st_mode & 0777) | S_IRUSR | S_IXUSR;
  // The owner's read and execute bits are added whatever the old file had: 0755 stays 0755, 0644
  // becomes 0744. Set-user-id and similar bits are not carried over.
  if (::fchmod(to.get(), mode) != 0) return system_error("chmod " + copy->path.string());
  if (::fsync(to.get()) != 0) return system_error("sync " + copy->path.string());
  // Linux refuses to execute a file that is open for writing, so the copy must be closed before it
  // is run.
  if (auto closed = to.close(); !closed) return closed;

  // 3. The copy proves that it runs here (its libraries, its own assets, its version).
  if (check.runs) {
    if (auto ran = check.runs(copy->path); !ran) return ran;
  }

  // 4. The old executable kept, then the new one in its place in one step.
  if (auto kept = keep_previous(target); !kept) return kept;
  // Up to here a failure leaves the target as it was. The rename works because the copy lies in
  // the target's own folder; across file systems it would fail.
  if (::rename(copy->path.c_str(), target.c_str()) != 0) return system_error("rename over " + target.string());
  cleanup.release();
  sync_folder(target.parent_path());
  return {};
}

std::filesystem::path failed_update_note(const std::filesystem::path& data_dir) {
  return data_dir / "updates" / "failed-update";
}

// Gives the version from the note at most once: the note is deleted before its text is judged, so
// an unusable one does not come back at the next start. None is returned for a missing, empty or
// malformed note.
std::optional<std::string> take_failed_update(const std::filesystem::path& data_dir) {
  constexpr std::size_t kNoteCap = 256;
  constexpr std::size_t kVersionCap = 64;
  auto note = failed_update_note(data_dir);
  // Not followed, and never waited on: only a plain file written by the restart is read.
  FileDescriptor file(::open(note.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  // A failed open other than "no such file", such as a link refused by O_NOFOLLOW, still counts as
  // found, so that entry is removed as well.
  bool found = file.get() >= 0 || errno != ENOENT;
  std::string text;
  struct stat info {};
  // The type is asked of the open descriptor, not of the path, so it describes the very file that
  // is read.
  if (file.get() >= 0 && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode)) {
    char buffer[kNoteCap];
    ssize_t n = 0;
    do {
      n = ::read(file.get(), buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n > 0) text.assign(buffer, static_cast<std::size_t>(n));
  }
  if (found) ::unlink(note.c_str());
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::nullopt;
  text = text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
  // Exactly 64 characters still pass. Together with the character test this lets "1.4.0-rc.1"
  // through and refuses "1.4 beta" for its space.
  if (text.size() > kVersionCap) return std::nullopt;
  for (char c : text) {
    bool usable = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                  c == '-' || c == '+';
    if (!usable) return std::nullopt;
  }
  return text;
}

}  // namespace varek::framework
