// The permission catalogue as data: each manifest's permission tails (one allow and one deny entry
// each, naming one command) and its default set in stored order.
#include "varek/config/permission_catalogue.h"

#include <algorithm>
#include <vector>

namespace varek::config {
namespace {

// Holds the table of plugin permissions and answers which commands a permission reference grants.
// build_permission_catalogue expands each row of the table into a manifest with allow and deny
// entries and a default set. find_permission turns one reference into a pointer to an entry or a
// set of that catalogue, and collect follows sets down to their entries, turning each allowed
// command into a key with command_key. resolve_allowed_commands starts that walk and returns the
// keys or the first error. Everything works on the catalogue passed in, which has to outlive the
// references found in it.
struct ManifestData {
  std::string_view name;
  // Command names with dashes and without an "allow-" or "deny-" prefix;
  // build_permission_catalogue adds both prefixes.
  std::vector<std::string_view> tails;
  // References in the form find_permission reads: one without a colon names an entry of this same
  // manifest, one with a colon reaches into another. A misspelt member is not noticed while the
  // catalogue is built, only when the set is resolved.
  std::vector<std::string_view> default_members;
};

// The version tail sits between "supports-multiple-windows" and "version" in byte order.
constexpr std::string_view toolkit_version_tail = "toolkit-version";

// Built and stored in this order.
const ManifestData manifests[] = {
    {"autostart",
     {"disable", "enable", "is-enabled"},
     {"allow-enable", "allow-disable", "allow-is-enabled"}},
    {"core",
     {},
     {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
      "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
      "core:tray:default"}},
    {"core:app",
     {"app-hide", "app-show", "bundle-type", "default-window-icon", "exit",
      "fetch-data-store-identifiers", "identifier", "name", "register-listener",
      "remove-data-store", "remove-listener", "set-app-theme", "set-dock-visibility",
      "supports-multiple-windows", toolkit_version_tail, "version"},
     {"allow-version", "allow-name", "allow-toolkit-version", "allow-identifier",
      "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
      "allow-supports-multiple-windows"}},
    {"core:event",
     {"emit", "emit-to", "listen", "unlisten"},
     {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
    {"core:image",
     {"from-bytes", "from-path", "new", "rgba", "size"},
     {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
    {"core:menu",
     {"append", "create-default", "get", "insert", "is-checked", "is-enabled", "items", "new",
      "popup", "prepend", "remove", "remove-at", "set-accelerator", "set-as-app-menu",
      "set-as-help-menu-for-nsapp", "set-as-window-menu", "set-as-windows-menu-for-nsapp",
      "set-checked", "set-enabled", "set-icon", "set-text", "text"},
     {"allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove",
      "allow-remove-at", "allow-items", "allow-get", "allow-popup", "allow-create-default",
      "allow-set-as-app-menu", "allow-set-as-window-menu", "allow-text", "allow-set-text",
      "allow-is-enabled", "allow-set-enabled", "allow-set-accelerator",
      "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp",
      "allow-is-checked", "allow-set-checked", "allow-set-icon"}},
    {"core:path",
     {"basename", "dirname", "extname", "is-absolute", "join", "normalize", "resolve",
      "resolve-directory"},
     {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
      "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
    {"core:resources", {"close"}, {"allow-close"}},
    {"core:tray",
     {"get-by-id", "new", "remove-by-id", "set-icon", "set-icon-as-template",
      "set-icon-with-as-template", "set-menu", "set-show-menu-on-left-click",
      "set-temp-dir-path", "set-title", "set-tooltip", "set-visible"},
     {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
      "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
      "allow-set-icon-as-template", "allow-set-icon-with-as-template",
      "allow-set-show-menu-on-left-click"}},
    {"core:webview",
     {"clear-all-browsing-data", "create-webview", "create-webview-window", "get-all-webviews",
      "internal-toggle-devtools", "print", "reparent", "set-webview-auto-resize",
      "set-webview-background-color", "set-webview-focus", "set-webview-position",
      "set-webview-size", "set-webview-zoom", "webview-close", "webview-hide",
      "webview-position", "webview-show", "webview-size"},
     {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
      "allow-internal-toggle-devtools"}},
    {"core:window",
     {"activity-name", "available-monitors", "center", "close", "create", "current-monitor",
      "cursor-position", "destroy", "get-all-windows", "hide", "inner-position", "inner-size",
      "internal-toggle-maximize", "is-always-on-top", "is-closable", "is-decorated",
      "is-enabled", "is-focused", "is-fullscreen", "is-maximizable", "is-maximized",
      "is-minimizable", "is-minimized", "is-resizable", "is-visible", "maximize", "minimize",
      "monitor-from-point", "outer-position", "outer-size", "primary-monitor",
      "request-user-attention", "scale-factor", "scene-identifier", "set-always-on-bottom",
      "set-always-on-top", "set-background-color", "set-badge-count", "set-badge-label",
      "set-closable", "set-content-protected", "set-cursor-grab", "set-cursor-icon",
      "set-cursor-position", "set-cursor-visible", "set-decorations", "set-effects",
      "set-enabled", "set-focus", "set-focusable", "set-fullscreen", "set-fullscreen-on-monitor",
      "set-icon", "set-ignore-cursor-events", "set-max-size", "set-maximizable", "set-min-size",
      "set-minimizable", "set-overlay-icon", "set-position", "set-progress-bar",
      "set-resizable", "set-shadow", "set-simple-fullscreen", "set-size",
      "set-size-constraints", "set-skip-taskbar", "set-theme", "set-title",
      "set-title-bar-style", "set-visible-on-all-workspaces", "show", "start-dragging",
      "start-resize-dragging", "theme", "title", "toggle-maximize", "unmaximize",
      "unminimize"},
     // Queries and the internal maximize toggle only: nothing else that changes a window.
     {"allow-get-all-windows", "allow-scale-factor", "allow-inner-position",
      "allow-outer-position", "allow-inner-size", "allow-outer-size", "allow-is-fullscreen",
      "allow-is-minimized", "allow-is-maximized", "allow-is-focused", "allow-is-decorated",
      "allow-is-resizable", "allow-is-maximizable", "allow-is-minimizable", "allow-is-closable",
      "allow-is-visible", "allow-is-enabled", "allow-title", "allow-current-monitor",
      "allow-primary-monitor", "allow-monitor-from-point", "allow-available-monitors",
      "allow-cursor-position", "allow-theme", "allow-is-always-on-top", "allow-activity-name",
      "allow-scene-identifier", "allow-internal-toggle-maximize"}},
    {"dialog",
     {"ask", "confirm", "message", "open", "save"},
     {"allow-message", "allow-save", "allow-open"}},
    {"notification",
     {"batch", "cancel", "check-permissions", "create-channel", "delete-channel", "get-active",
      "get-pending", "is-permission-granted", "list-channels", "notify", "permission-state",
      "register-action-types", "register-listener", "remove-active", "remove-listener",
      "request-permission", "show"},
     {"allow-is-permission-granted", "allow-request-permission", "allow-notify",
      "allow-register-action-types", "allow-register-listener", "allow-remove-listener",
      "allow-cancel", "allow-get-pending", "allow-remove-active", "allow-get-active",
      "allow-check-permissions", "allow-show", "allow-batch", "allow-list-channels",
      "allow-delete-channel", "allow-create-channel", "allow-permission-state"}},
    {"process", {"exit", "restart"}, {"allow-exit", "allow-restart"}},
    {"updater",
     {"check", "download", "download-and-install", "install", "take-failed-update"},
     {"allow-check", "allow-download", "allow-install", "allow-download-and-install",
      "allow-take-failed-update"}},
};

// The command a tail names: dashes become underscores. The dialog's "ask" and "confirm" are two
// faces of its one message dialog.
std::string command_of(std::string_view manifest, std::string_view tail) {
  // The test comes before the general rule, which would otherwise yield commands named "ask" and
  // "confirm". As it stands, "allow-ask", "allow-confirm" and "allow-message" all grant the same
  // key.
  if (manifest == "dialog" && (tail == "ask" || tail == "confirm")) return "message";
  std::string command(tail);
  std::replace(command.begin(), command.end(), '-', '_');
  return command;
}

// Cuts a leading "core:", so "core:window" gives "window"; plain "core" lacks the colon and stays
// whole. A new manifest called "window" would share its keys with "core:window", so names must
// stay distinct after the cut. The result is a view into the argument and lives no longer than it.
std::string_view plugin_of(std::string_view manifest) {
  constexpr std::string_view core_prefix = "core:";
  return manifest.starts_with(core_prefix) ? manifest.substr(core_prefix.size()) : manifest;
}

// Sets reach other sets only through the core default, two levels deep; the bound stops a cycle
// that a later edit of the data might bring in.
constexpr int max_set_depth = 8;

// Walks depth first and appends to keys in the order commands are first met. From "core:default"
// at depth 0 it reaches "core:path:default" at depth 1 and "allow-resolve" at depth 2, which adds
// "plugin:path|resolve". The first unknown reference stops the whole walk, and keys then holds
// whatever was gathered before it, so a caller has to drop it on error.
Result<void> collect(const framework::PermissionCatalogue& catalogue, std::string_view reference,
                     std::string_view within, int depth, std::vector<std::string>& keys) {
  // Depth 8 is still accepted and depth 9 is refused. A set that led back to itself would
  // therefore end in this error instead of endless recursion.
  if (depth > max_set_depth) return make_error("Permission sets nest too deep at " + std::string(reference));
  auto found = find_permission(catalogue, reference, within);
  if (!found) return found.error();
  if (found->entry) {
    // A deny entry has no allowed commands, so resolving one succeeds and adds nothing.
    for (const auto& command : found->entry->allowed_commands) {
      auto key = command_key(found->manifest->name, command);
      // Two entries may name one command, as "allow-ask" and "allow-message" do, and a set may be
      // reached twice; the search keeps each key single without disturbing the order.
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    }
    return {};
  }
  for (const auto& member : found->set->members) {
    // The set's own manifest is passed on as the context, not the caller's. That is how
    // "allow-listen" inside the default set of "core:event" finds its entry even when the walk
    // began at "core".
    auto added = collect(catalogue, member, found->manifest->name, depth + 1, keys);
    if (!added) return added;
  }
  return {};
}

}  // namespace

// Builds the text a plugin call is looked up by: "core:window" and "set_focus" give
// "plugin:window|set_focus". The command has to come with underscores already, since nothing is
// converted here.
std::string command_key(std::string_view manifest, std::string_view command) {
  return "plugin:" + std::string(plugin_of(manifest)) + "|" + std::string(command);
}

// Builds a new catalogue on every call from the constant table, so callers own their copy and
// can't affect each other. Default members are copied as plain text without being looked up, which
// lets "core" name manifests that are only added later in the loop.
framework::PermissionCatalogue build_permission_catalogue() {
  framework::PermissionCatalogue catalogue;
  for (const auto& data : manifests) {
    framework::PermissionManifest manifest;
    manifest.name = std::string(data.name);
    // find_permission compares against this identifier, so "core:window:default" leads to the set
    // and not to an entry.
    manifest.default_set.identifier = "default";
    manifest.default_set.members.assign(data.default_members.begin(), data.default_members.end());
    for (auto tail : data.tails) {
      auto command = command_of(data.name, tail);
      std::string allow = "allow-" + std::string(tail);
      std::string deny = "deny-" + std::string(tail);
      // Both entries carry the command, one as allowed and the other as denied. For the tail
      // "set-focus" they are "allow-set-focus" and "deny-set-focus", each with the command
      // "set_focus".
      manifest.entries.emplace(allow, framework::PermissionEntry{allow, {command}, {}});
      manifest.entries.emplace(deny, framework::PermissionEntry{deny, {}, {command}});
    }
    // The full name, with its "core:" part, is the lookup key. emplace leaves an existing key
    // alone, so a second row with the same name would be dropped silently rather than merged.
    catalogue.emplace(manifest.name, std::move(manifest));
  }
  return catalogue;
}

// Resolves one reference to its manifest plus either a set or an entry, and the caller tells the
// two apart by which pointer is set. The pointers lead into the catalogue, so they hold only while
// it exists and the manifest stays in it. Without a colon the name is looked up in
// within_manifest; with one, within_manifest is ignored.
Result<PermissionRef> find_permission(const framework::PermissionCatalogue& catalogue,
                                      std::string_view reference,
                                      std::string_view within_manifest) {
  std::string_view manifest_name = within_manifest;
  std::string_view identifier = reference;
  // The split is at the last colon because manifest names contain one themselves:
  // "core:window:allow-show" gives "core:window" and "allow-show". Splitting at the first would
  // look for a manifest named "core".
  if (auto colon = reference.rfind(':'); colon != std::string_view::npos) {
    manifest_name = reference.substr(0, colon);
    identifier = reference.substr(colon + 1);
  }
  // Made once for both failures below, so a missing manifest and a missing entry read the same and
  // quote the reference as it was written.
  auto unknown = make_error("Unknown permission " + std::string(reference));
  auto manifest = catalogue.find(manifest_name);
  if (manifest == catalogue.end()) return unknown;
  PermissionRef ref;
  ref.manifest = &manifest->second;
  // The set is tried before the entries; the two can't clash, since every entry name starts with
  // "allow-" or "deny-".
  if (identifier == manifest->second.default_set.identifier) {
    ref.set = &manifest->second.default_set;
    return ref;
  }
  auto entry = manifest->second.entries.find(identifier);
  if (entry == manifest->second.entries.end()) return unknown;
  ref.entry = &entry->second;
  return ref;
}

// Returns the keys without duplicates in the order they were met, or an error with no partial
// list. "dialog:default" gives message, save and open, in that order and each with its
// "plugin:dialog|" prefix.
Result<std::vector<std::string>> resolve_allowed_commands(
    const framework::PermissionCatalogue& catalogue, std::string_view reference,
    std::string_view within_manifest) {
  std::vector<std::string> keys;
  auto done = collect(catalogue, reference, within_manifest, 0, keys);
  if (!done) return done.error();
  return keys;
}

}  // namespace varek::config
