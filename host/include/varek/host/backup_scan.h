// The restore inside the desktop host reads the backup file the user chose in the open dialog
// itself: one pass finds the Base64 texts of the book files (the string members of the top-level
// "files" object) and hands the page the rest of the document, and each book is then restored from
// its stretch of the file. The book bytes never cross to the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/framework/app_paths.h"
#include "varek/framework/result.h"
#include "varek/framework/save_grants.h"

namespace varek::host {

// Characters of a text's head that the page's content checks read: enough for 1,029 bytes.
inline constexpr std::size_t kBackupHeadChars = 1372;

// A Base64 text found in the file: its content's byte range and what the page's checks need of it.
struct FoundText {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  // Characters before the first "=", or -1 when there is none.
  std::int64_t first_pad = -1;
  std::uint64_t padding = 0;
  // A Base64 character came after an "=".
  bool broken = false;
  std::string head;
};

// The first pass over a backup file that arrives in pieces. It follows only the JSON structure
// (containers, strings and their escapes); a string member of the top-level "files" object made of
// Base64 characters and "=" is a found text, any other stays part of the document.
class BackupScanner {
public:
  void scan(const std::uint8_t* piece, std::size_t size);
  const std::vector<FoundText>& found() const { return found_; }

private:
  enum class Container { object, array };
  enum class InString { none, key, value, file };

  void structure(std::uint8_t c);
  void end_string();
  std::size_t scan_file_text(const std::uint8_t* piece, std::size_t size, std::size_t from);

  std::vector<FoundText> found_;
  std::uint64_t offset_ = 0;
  std::vector<Container> stack_;
  // Per open container: whether it is the top-level object's "files" member.
  std::vector<bool> files_level_;
  bool expect_key_ = false;
  std::optional<std::string> top_key_;
  InString in_string_ = InString::none;
  bool escaped_ = false;
  std::string key_bytes_;
  std::optional<FoundText> current_;
  bool pure_ = true;
};

// The chosen file's outline: {"document": Base64 of the file with each found text's content
// replaced by `marker` and its index, "texts": [{start, end, firstPad, padding, broken, head}]}.
// Only a file chosen in the open dialog is read.
Result<nlohmann::json> scan_backup(const framework::SaveGrants& opened, const std::string& path,
                                   const std::string& marker);

// Restores one book from the Base64 text at bytes [start, end) of a file chosen in the open
// dialog: decoded piece by piece into "<id>.pending" as file_put_base64_piece decodes, then checked,
// synced and renamed over the book file as file_put_finish does.
Result<void> restore_backup_book(const framework::AppPaths& app, const framework::SaveGrants& opened,
                                 const std::string& path, const std::string& id, std::uint64_t start,
                                 std::uint64_t end, const std::optional<std::string>& format);

}  // namespace varek::host
