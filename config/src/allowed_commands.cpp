// The main window's grant and the check made on every plugin call. The grant is resolved once
// when the context is built; afterwards only the resulting table is consulted.
#include "varek/config/allowed_commands.h"

#include <algorithm>

#include "varek/config/permission_catalogue.h"

namespace varek::config {

const Capability& main_window_capability() {
  static const Capability capability{
      {"main"},
      {
          "core:default",
          "core:app:allow-default-window-icon",
          "core:window:allow-show",
          "core:window:allow-hide",
          "core:window:allow-set-focus",
          "core:window:allow-unminimize",
          "core:window:allow-destroy",
          "autostart:default",
          // The save and open dialogs only: the page never asks questions through dialogs.
          "dialog:allow-save",
          "dialog:allow-open",
          "notification:default",
          // Restart only: the page may not end the process on its own.
          "process:allow-restart",
          "updater:default",
      }};
  return capability;
}

Result<AllowedCommandTable> build_allowed_command_table(
    const framework::PermissionCatalogue& catalogue, const Capability& capability) {
  AllowedCommand grant;
  for (auto window : capability.windows) {
    auto pattern = GlobPattern::compile(window);
    if (!pattern) return pattern.error();
    grant.windows.push_back(std::move(*pattern));
  }
  AllowedCommandTable table;
  for (auto permission : capability.permissions) {
    auto keys = resolve_allowed_commands(catalogue, permission);
    if (!keys) return keys.error();
    for (auto& key : *keys) table.try_emplace(std::move(key), std::vector<AllowedCommand>{grant});
  }
  return table;
}

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

CommandAccess::CommandAccess(AllowedCommandTable table, std::vector<Url> own_origins)
    : table_(std::move(table)), own_origins_(std::move(own_origins)) {}

bool CommandAccess::is_own_page(std::string_view page_url) const {
  auto url = parse_url(page_url);
  if (!url) return false;
  return std::any_of(own_origins_.begin(), own_origins_.end(),
                     [&](const Url& own) { return same_origin(own, *url); });
}

Result<void> CommandAccess::check(std::string_view window_label, std::string_view page_url,
                                  std::string_view command) const {
  if (!command.starts_with("plugin:")) return {};
  auto grants = table_.find(command);
  if (grants != table_.end() && is_own_page(page_url)) {
    for (const auto& grant : grants->second) {
      bool window_matches = std::any_of(grant.windows.begin(), grant.windows.end(),
                                        [&](const GlobPattern& p) { return p.matches(window_label); });
      if (grant.local_origin && window_matches) return {};
    }
  }
  return make_error(not_allowed_text(command));
}

}  // namespace varek::config
