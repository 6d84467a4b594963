// Temporary bodies of the commands whose implementations have not landed yet: each answers that it
// is not available. The schema batch only checks that app.db is a database for now.
#include <sqlite3.h>

#include "varek/host/commands.h"
#include "varek/host/schema.h"

namespace varek::host {
namespace {
Error unavailable(const char* name) { return make_error(std::string("The command ") + name + " is not available yet"); }
}  // namespace

Result<std::vector<std::string>> store_list(DbState&, const std::string&) { return unavailable("store_list"); }
Result<std::optional<std::string>> store_get(DbState&, const std::string&, const std::string&) {
  return unavailable("store_get");
}
Result<void> store_put(DbState&, const std::string&, const std::string&, const std::string&) {
  return unavailable("store_put");
}
Result<void> store_delete(DbState&, const std::string&, const std::string&) { return unavailable("store_delete"); }
Result<void> file_put(const framework::AppPaths&, const std::string&, const Bytes&, const std::optional<std::string>&) {
  return unavailable("file_put");
}
Result<Bytes> file_get(const framework::AppPaths&, const std::string&) { return unavailable("file_get"); }
Result<void> file_delete(const framework::AppPaths&, const std::string&) { return unavailable("file_delete"); }
Result<void> export_file(const framework::SaveGrants&, const std::string&, const Bytes&) {
  return unavailable("export_file");
}
Result<void> clipboard_image(ClipboardState&, const Bytes&) { return unavailable("clipboard_image"); }
Result<bool> show_rtl_notification(const framework::AppHandle&, const std::string&, const std::string&,
                                   const std::optional<std::string>&) {
  return unavailable("show_rtl_notification");
}
Result<void> open_orvel_website() { return unavailable("open_orvel_website"); }

Result<void> apply_app_schema(sqlite3* connection) {
  // Reading the schema version fails on a file that is not a database.
  char* message = nullptr;
  if (sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errmsg(connection);
    sqlite3_free(message);
    return make_error(text);
  }
  return {};
}

}  // namespace varek::host
