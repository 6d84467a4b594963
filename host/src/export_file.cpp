// Exports (backups, notes, cards, page images) go only where the user pointed the save dialog in
// this run; the page alone cannot make the host write anywhere else.
#include "varek/host/commands.h"
#include "varek/host/whole_file.h"

namespace varek::host {

Result<void> export_file(const framework::SaveGrants& grants, const std::string& path,
                         const Bytes& data) {
  if (!grants.was_chosen(std::filesystem::path(path))) {
    return make_error("refused to export to \"" + path +
                      "\": only a path chosen in the save dialog can be written");
  }
  // Whole or not at all: a failed export leaves an older file of that name as it was. The folder
  // must exist already.
  return write_file_whole(path, data);
}

}  // namespace varek::host
