// A book stored in pieces: each piece is appended to "<id>.pending" in order, and only a complete
// file whose content passes the format's check is renamed over the book file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "varek/host/backup_commands.h"
#include "varek/host/book_cache.h"
#include "varek/host/book_files.h"
#include "varek/host/file_io.h"

namespace varek::host {
namespace {

// Enough for the widest content check: "%PDF-" starting at byte 1,023.
constexpr std::size_t kCheckedHead = 1024 + 4;

// Call it straight after the failing system call, since a later call may overwrite errno.
std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

// The extension is swapped in the same folder, so "<id>.pdf" becomes "<id>.pending" beside it and
// the final rename stays within one folder. file_put uses the same name, so two writers of one id
// would share this file.
std::filesystem::path pending_path(const std::filesystem::path& book) {
  std::filesystem::path pending = book;
  pending.replace_extension(".pending");
  return pending;
}


}  // namespace

// Nothing stays open between calls: the pending file's length is the only record of how far the
// book has come. `offset` counts stored bytes, and file_put_finish must follow the last piece. An
// empty `data` at offset 0 still creates the file, which an empty book needs for the finish to
// open.
Result<void> file_put_piece(const framework::AppPaths& app, const std::string& id, std::uint64_t offset,
                            const Bytes& data) {
  auto book = book_file_path(app, id);
  if (!book) return book.error();
  std::filesystem::path folder = book->parent_path();
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) return file_error("cannot create folder", folder, code);
  std::filesystem::path pending = pending_path(*book);

  // Offset 0 starts afresh, emptying whatever an earlier attempt left. A later piece opens without
  // O_CREAT, so it fails if the first one never came.
  int flags = O_WRONLY | O_CLOEXEC | (offset == 0 ? O_CREAT | O_TRUNC : 0);
  int fd = ::open(pending.c_str(), flags, 0666);
  if (fd < 0) return file_error(offset == 0 ? "cannot create" : "cannot open", pending, last_error());
  struct stat info {};
  Result<void> outcome;
  if (::fstat(fd, &info) != 0) {
    outcome = file_error("cannot read", pending, last_error());
  } else if (static_cast<std::uint64_t>(info.st_size) != offset) {
    // Pieces may neither leave a gap nor overlap: after a first piece of 3,145,728 bytes only
    // offset 3,145,728 is accepted. A piece that was cut short also changes the length, so the
    // book then has to start again from 0.
    outcome = make_error("a piece of " + pending.string() + " arrived at byte " + std::to_string(offset) +
                         " but the file holds " + std::to_string(info.st_size));
  } else {
    std::size_t written = 0;
    while (written < data.size()) {
      ssize_t put = ::pwrite(fd, data.data() + written, data.size() - written,
                             static_cast<off_t>(offset + written));
      if (put < 0) {
        if (errno == EINTR) continue;
        outcome = file_error("cannot write", pending, last_error());
        break;
      }
      written += static_cast<std::size_t>(put);
    }
  }
  // A close can report a write that failed late; an earlier error is kept in preference to it.
  if (::close(fd) != 0 && outcome) outcome = file_error("cannot write", pending, last_error());
  return outcome;
}

Result<Bytes> decode_base64_text(const Bytes& text) {
  static const auto values = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
  }();
  std::size_t length = text.size();
  // "=" is dropped only from a text of full groups: "QQ==" leaves two characters and gives one
  // byte, while "QQ=" keeps its "=" and is refused below.
  if (length % 4 == 0) {
    for (int pad = 0; pad < 2 && length > 0 && text[length - 1] == '='; ++pad) --length;
  }
  // A single leftover character carries 6 bits, too few for a byte.
  if (length % 4 == 1) return make_error("a Base64 piece has a length no Base64 text has");
  const std::string outside = "a Base64 piece holds a character outside the alphabet";
  // Whole groups of four characters first, three bytes each; then the last two or three characters
  // bit by bit, their unused bits ignored.
  const std::size_t whole = length / 4 * 4;
  Bytes out(whole / 4 * 3);
  std::uint8_t* to = out.data();
  for (std::size_t i = 0; i < whole; i += 4) {
    std::int8_t a = values[text[i]], b = values[text[i + 1]], c = values[text[i + 2]], d = values[text[i + 3]];
    // An unknown character is -1, whose sign bit survives the OR, so one test covers all four.
    if ((a | b | c | d) < 0) return make_error(outside);
    std::uint32_t group = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12 |
                          static_cast<std::uint32_t>(c) << 6 | static_cast<std::uint32_t>(d);
    *to++ = static_cast<std::uint8_t>(group >> 16);
    *to++ = static_cast<std::uint8_t>(group >> 8);
    *to++ = static_cast<std::uint8_t>(group);
  }
  // For "QUI" the values are 16, 20 and 8: after two characters 12 bits are held, 1044 >> 4 gives
  // 65 and 4 bits stay; the third makes 10 bits, 264 >> 2 gives 66, and the last 2 bits are
  // dropped.
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = whole; i < length; ++i) {
    std::int8_t value = values[text[i]];
    if (value < 0) return make_error(outside);
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
      bits &= (1U << held) - 1;
    }
  }
  return out;
}

// `offset` is in decoded bytes, not characters. Decoding comes first, so a bad text leaves the
// pending file as it was.
Result<void> file_put_base64_piece(const framework::AppPaths& app, const std::string& id, std::uint64_t offset,
                                   const Bytes& text) {
  auto data = decode_base64_text(text);
  if (!data) return data.error();
  return file_put_piece(app, id, offset, *data);
}

// The checks and the flush all come before the rename, so a refused book leaves the one already
// stored untouched.
Result<void> file_put_finish(const framework::AppPaths& app, const std::string& id, std::uint64_t size,
                             const std::optional<std::string>& format) {
  auto book = book_file_path(app, id);
  if (!book) return book.error();
  std::filesystem::path pending = pending_path(*book);
  int fd = ::open(pending.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return file_error("cannot open", pending, last_error());
  // The argument is built before the body runs, so errno is read before close and unlink can
  // change it.
  auto refuse = [&](Error error) -> Result<void> {
    ::close(fd);
    ::unlink(pending.c_str());
    return error;
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refuse(file_error("cannot read", pending, last_error()));
  if (static_cast<std::uint64_t>(info.st_size) != size) {
    return refuse(make_error(pending.string() + " holds " + std::to_string(info.st_size) + " bytes, not " +
                             std::to_string(size)));
  }
  // The size was just matched, so a file shorter than the head is read in full and no further.
  Bytes head(std::min<std::uint64_t>(size, kCheckedHead));
  std::size_t filled = 0;
  while (filled < head.size()) {
    ssize_t got = ::pread(fd, head.data() + filled, head.size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 means the file shrank since fstat; it sets no errno, so an I/O error stands in.
    if (got <= 0) return refuse(file_error("cannot read", pending, got < 0 ? last_error() : std::make_error_code(std::errc::io_error)));
    filled += static_cast<std::size_t>(got);
  }
  // The head decides every format's check, as the whole data does for file_put.
  if (auto checked = check_book_content(format, head); !checked) return refuse(checked.error());
  // Flushed before the rename, or a crash could leave the final name on data that never reached
  // the disk.
  if (::fdatasync(fd) != 0) return refuse(file_error("cannot write", pending, last_error()));
  // `refuse` cannot serve from here on: it would close the descriptor a second time.
  if (::close(fd) != 0) {
    ::unlink(pending.c_str());
    return file_error("cannot write", pending, last_error());
  }
  if (::rename(pending.c_str(), book->c_str()) != 0) {
    return file_error("cannot rename " + pending.string() + " to", *book, last_error());
  }
  // A restored or replaced book is converted again at its next opening.
  (void)book_cache_remove(app, id);
  // The rename changed the folder, which the file's own flush does not cover. An error here comes
  // back with the new book already in place.
  return sync_folder(book->parent_path());
}

// Must not run while a book is being stored, as its next piece would find no file. A missing
// "books" folder sets `code` and skips the loop, and a file that cannot be removed does not stop
// the others.
void remove_pending_books(const std::filesystem::path& app_data_dir) {
  std::error_code code;
  std::filesystem::directory_iterator it(app_data_dir / "books", code), end;
  for (; !code && it != end; it.increment(code)) {
    if (it->path().extension() == ".pending") {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace varek::host
