// The commands that let a backup and a restore move a whole library without holding it in memory:
// the host writes the backup file itself, reading each book file in pieces, and a restored book
// arrives in pieces under "<id>.pending" until it is whole. export_backup is in backup_export.cpp,
// the pieces in book_pieces.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "varek/framework/app_paths.h"
#include "varek/framework/result.h"
#include "varek/framework/save_grants.h"

namespace varek::host {

// The commands beside the twelve of the contract, in the order the backup uses them.
inline constexpr const char* kBackupCommandNames[] = {"export_backup", "file_put_piece", "file_put_base64_piece",
                                                      "file_put_finish", "scan_backup", "restore_backup_book"};

// Writes, whole or not at all, `head`, then for each book `"<id>":"<Base64 of its file>"` joined by
// commas, then `tail`: the page passes the records' JSON around the "files" object, so the file is
// the same compact document the page would write. Only a path chosen in the save dialog is written.
Result<void> export_backup(const framework::AppPaths& app, const framework::SaveGrants& grants,
                           const std::string& path, const std::string& head,
                           const std::vector<std::string>& book_ids, const std::string& tail);

// Writes one piece of a book at `offset` of "<id>.pending": offset 0 starts the file afresh, any
// other offset must be where the pieces so far end.
Result<void> file_put_piece(const framework::AppPaths& app, const std::string& id, std::uint64_t offset,
                            const Bytes& data);

// The same for a piece that arrives as Base64 text (the restore sends the backup file's own text, so
// the page does no decoding); `offset` counts decoded bytes. The text decodes as atob decodes it:
// the standard alphabet, at most two "=" at its end, and the unused bits of the last character
// ignored. Every piece but a book's last is a multiple of four characters.
Result<void> file_put_base64_piece(const framework::AppPaths& app, const std::string& id, std::uint64_t offset,
                                   const Bytes& text);

// Bytes of a Base64 text, by the rule above; an error for anything else.
Result<Bytes> decode_base64_text(const Bytes& text);

// Once "<id>.pending" holds `size` bytes that pass the content check of `format`, syncs it and
// renames it over the book file; otherwise removes it and leaves the book file as it was.
Result<void> file_put_finish(const framework::AppPaths& app, const std::string& id, std::uint64_t size,
                             const std::optional<std::string>& format);

// Removes the "<id>.pending" files that a crash during an import or a restore left in the books
// folder; none of them is a whole book until it has been renamed.
void remove_pending_books(const std::filesystem::path& app_data_dir);

}  // namespace varek::host
