// The permission catalogue: fifteen manifests, one per framework plugin and core module the
// application uses, with an allow and a deny entry per command and a default set each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "varek/framework/permissions.h"
#include "varek/framework/result.h"

namespace varek::config {

// Our framework's own command reporting its version ("plugin:app|toolkit_version").
inline constexpr std::string_view toolkit_version_command = "toolkit_version";

framework::PermissionCatalogue build_permission_catalogue();

// What a permission identifier names: an entry or a set of one manifest.
struct PermissionRef {
  const framework::PermissionManifest* manifest = nullptr;
  const framework::PermissionEntry* entry = nullptr;  // exactly one of entry and set is set
  const framework::PermissionSet* set = nullptr;
};

// Looks up "allow-show" within a manifest, or a reference "core:path:default" (the manifest name
// is the text before the last colon). Fails with "Unknown permission <reference>".
Result<PermissionRef> find_permission(const framework::PermissionCatalogue& catalogue,
                                      std::string_view reference,
                                      std::string_view within_manifest = {});

// The command keys ("plugin:<plugin>|<command>") a granted permission allows, sets resolved member
// by member, in first-seen order without repeats.
Result<std::vector<std::string>> resolve_allowed_commands(
    const framework::PermissionCatalogue& catalogue, std::string_view reference,
    std::string_view within_manifest = {});

// "plugin:" + the manifest name without "core:" + "|" + command.
std::string command_key(std::string_view manifest, std::string_view command);

}  // namespace varek::config
