// The bodies of the twelve own commands, as plain functions over the framework's services. The
// command layer (handle_command) takes their arguments and answers with their results. Each group
// has a source file of its own: store_* in record_store.cpp, file_* in book_files.cpp,
// show_rtl_notification in rtl_toast.cpp, open_orvel_website in open_website.cpp, the others in theirs.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/framework/app_paths.h"
#include "varek/framework/result.h"
#include "varek/framework/save_grants.h"
#include "varek/framework/app_handle.h"
#include "varek/host/clipboard_state.h"
#include "varek/host/db_state.h"

namespace varek::host {

// How the books' covers come in a list: as stored (data URLs) or as the addresses they are served at.
enum class ListCovers { stored, references };
Result<std::vector<std::string>> store_list(DbState& db, const std::string& collection,
                                            ListCovers covers = ListCovers::stored);
Result<std::optional<std::string>> store_get(DbState& db, const std::string& collection,
                                             const std::string& id);
Result<void> store_put(DbState& db, const std::string& collection, const std::string& id,
                       const std::string& value);
Result<void> store_delete(DbState& db, const std::string& collection, const std::string& id);

Result<void> file_put(const framework::AppPaths& app, const std::string& id, const Bytes& data,
                      const std::optional<std::string>& format);
Result<Bytes> file_get(const framework::AppPaths& app, const std::string& id);
Result<void> file_delete(const framework::AppPaths& app, const std::string& id);
// Writes only to a path the save dialog returned in this run; any other path is refused.
Result<void> export_file(const framework::SaveGrants& grants, const std::string& path,
                         const Bytes& data);

Result<void> clipboard_image(ClipboardState& clipboard, const Bytes& data);
// Always true on success; answered once the notification server has answered.
void show_rtl_notification(const framework::AppHandle& app, const std::string& title, const std::string& body,
                           const std::optional<std::string>& tag, std::function<void(Result<bool>)> done);
Result<void> open_orvel_website();

// True when the plugin settings hold an "updater" object with a non-empty "endpoints" array.
bool updater_configured(const nlohmann::json& plugin_settings);

}  // namespace varek::host
