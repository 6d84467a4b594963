// Exports (backups, notes, cards, page images) go only where the user pointed the save dialog in
// this run; the page alone cannot make the host write anywhere else.
#include "varek/host/commands.h"
#include "varek/host/file_io.h"

namespace varek::host {

Result<void> export_file(const framework::SaveGrants& grants, const std::string& path,
                         const Bytes& data) {
  if (!grants.was_chosen(std::filesystem::path(path))) {
    return make_error("refused to export to \"" + path +
                      "\": only a path chosen in the save dialog can be written");
  }
  // Written in place, like any saved document; the folder must exist already.
  return write_whole_file(path, data, Durability::kNone);
}

}  // namespace varek::host
