// The permission catalogue's content: manifests and their sizes, the allow/deny naming rule with
// the dialog's exception, default sets and reference lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "varek/config/permission_catalogue.h"

namespace varek::config {
namespace {

// Compares the built permission catalogue with hand-written tables, then follows references
// through it to entries, default sets and command keys. Manifests are stored by name; a manifest
// holds allow and deny entries by identifier, plus one default set that refers to entries or, for
// core, to other default sets. The tests share one catalogue, built on first use and not modified.
// Counts, stored order and resolved keys are checked separately, so a change to a manifest usually
// touches several tables here.
const framework::PermissionCatalogue& catalogue() {
  // Kept for the rest of the run, so pointers that lookups return into the catalogue stay valid
  // between calls.
  static const auto built = build_permission_catalogue();
  return built;
}

TEST(PermissionCatalogue, ManifestSizes) {
  struct Case { const char* manifest; std::size_t entries; std::size_t default_members; };
  // Entry counts are even because names come in allow and deny pairs: autostart has 3 commands and
  // so 6 entries. The core manifest has no entries of its own, and its 9 members are the default
  // sets of the core:* manifests.
  const Case cases[] = {
      {"autostart", 6, 3},     {"core", 0, 9},          {"core:app", 32, 8},
      {"core:event", 8, 4},    {"core:image", 10, 5},   {"core:menu", 44, 22},
      {"core:path", 16, 8},    {"core:resources", 2, 1}, {"core:tray", 24, 12},
      {"core:webview", 36, 4}, {"core:window", 158, 28}, {"dialog", 10, 3},
      {"notification", 34, 17}, {"process", 4, 2},      {"updater", 10, 5},
  };
  // Together with the lookups below, equal sizes mean that a manifest added to the catalogue
  // without a row here is noticed.
  ASSERT_EQ(catalogue().size(), std::size(cases));
  std::size_t entries = 0, members = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest);
    auto manifest = catalogue().find(c.manifest);
    // Fatal, since the end iterator must not be dereferenced below.
    ASSERT_NE(manifest, catalogue().end());
    EXPECT_EQ(manifest->second.name, c.manifest);
    EXPECT_EQ(manifest->second.entries.size(), c.entries);
    EXPECT_EQ(manifest->second.default_set.members.size(), c.default_members);
    EXPECT_EQ(manifest->second.default_set.identifier, "default");
    EXPECT_EQ(manifest->second.default_set.description, "");
    entries += manifest->second.entries.size();
    members += manifest->second.default_set.members.size();
  }
  // Summed from the catalogue, not from the table. If the rows pass and a total does not, the
  // table was changed without these two figures.
  EXPECT_EQ(entries, 394u);
  EXPECT_EQ(members, 131u);
}

// Every allow-t has its deny-t; each entry names exactly one command, which is the tail with
// underscores, except for the dialog's ask and confirm.
TEST(PermissionCatalogue, AllowAndDenyPairs) {
  for (const auto& [name, manifest] : catalogue()) {
    SCOPED_TRACE(name);
    for (const auto& [id, entry] : manifest.entries) {
      SCOPED_TRACE(id);
      // The map key and the identifier stored inside the entry are separate copies of the name and
      // have to agree.
      EXPECT_EQ(entry.identifier, id);
      bool allow = id.starts_with("allow-");
      ASSERT_TRUE(allow || id.starts_with("deny-"));
      // Drops the 6 characters of "allow-" or the 5 of "deny-", so "allow-is-enabled" leaves
      // "is-enabled".
      std::string tail = id.substr(allow ? 6 : 5);
      // The loop reaches both halves of a pair, so a missing twin is found from whichever side
      // exists.
      auto twin = manifest.entries.find((allow ? "deny-" : "allow-") + tail);
      ASSERT_NE(twin, manifest.entries.end());
      const auto& commands = allow ? entry.allowed_commands : entry.denied_commands;
      // The opposite list must be empty: an entry that both allowed and denied something would
      // blur what its name promises.
      const auto& none = allow ? entry.denied_commands : entry.allowed_commands;
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_TRUE(none.empty());
      EXPECT_EQ(commands, allow ? twin->second.denied_commands : twin->second.allowed_commands);
      std::string expected = tail;
      std::replace(expected.begin(), expected.end(), '-', '_');
      // Compares the untouched tail and comes after the dash replacement, so it overrides the
      // general rule, and for the dialog manifest alone.
      if (name == "dialog" && (tail == "ask" || tail == "confirm")) expected = "message";
      EXPECT_EQ(commands[0], expected);
    }
  }
}

TEST(PermissionCatalogue, DialogAskAndConfirmAreTheMessageDialog) {
  struct Case { const char* entry; std::vector<std::string> allowed, denied; };
  // The ask and confirm entries carry the "message" command in the list that fits their prefix, so
  // denying either one names the same command as denying the message dialog itself.
  const Case cases[] = {
      {"allow-ask", {"message"}, {}},     {"allow-confirm", {"message"}, {}},
      {"deny-ask", {}, {"message"}},      {"deny-confirm", {}, {"message"}},
      {"allow-message", {"message"}, {}}, {"allow-open", {"open"}, {}},
      {"allow-save", {"save"}, {}},
  };
  const auto& dialog = catalogue().at("dialog");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto& entry = dialog.entries.at(c.entry);
    EXPECT_EQ(entry.allowed_commands, c.allowed);
    EXPECT_EQ(entry.denied_commands, c.denied);
  }
  // A set merges repeats: the five allow entries name three different commands. Deny entries add
  // nothing, as their allowed lists are empty.
  std::set<std::string> commands;
  for (const auto& [id, entry] : dialog.entries)
    for (const auto& command : entry.allowed_commands) commands.insert(command);
  EXPECT_EQ(commands, (std::set<std::string>{"message", "open", "save"}));
}

// The default sets' members, whole and in their stored order.
TEST(PermissionCatalogue, DefaultSetsInStoredOrder) {
  struct Case { const char* manifest; std::vector<std::string> members; };
  // The lists are compared as vectors, so a reordered set fails even with the same members.
  // Members of core carry a manifest name because they point elsewhere; the others are bare names,
  // read relative to their own manifest.
  const Case cases[] = {
      {"autostart", {"allow-enable", "allow-disable", "allow-is-enabled"}},
      {"core",
       {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
        "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
        "core:tray:default"}},
      {"core:app",
       {"allow-version", "allow-name", "allow-toolkit-version", "allow-identifier",
        "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
        "allow-supports-multiple-windows"}},
      {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
      {"core:image", {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
      {"core:menu",
       {"allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove",
        "allow-remove-at", "allow-items", "allow-get", "allow-popup", "allow-create-default",
        "allow-set-as-app-menu", "allow-set-as-window-menu", "allow-text", "allow-set-text",
        "allow-is-enabled", "allow-set-enabled", "allow-set-accelerator",
        "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp",
        "allow-is-checked", "allow-set-checked", "allow-set-icon"}},
      {"core:path",
       {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
        "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}},
      {"core:resources", {"allow-close"}},
      {"core:tray",
       {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
        "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
        "allow-set-icon-as-template", "allow-set-icon-with-as-template",
        "allow-set-show-menu-on-left-click"}},
      {"core:webview",
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
        "allow-internal-toggle-devtools"}},
      {"core:window",
       {"allow-get-all-windows", "allow-scale-factor", "allow-inner-position",
        "allow-outer-position", "allow-inner-size", "allow-outer-size", "allow-is-fullscreen",
        "allow-is-minimized", "allow-is-maximized", "allow-is-focused", "allow-is-decorated",
        "allow-is-resizable", "allow-is-maximizable", "allow-is-minimizable", "allow-is-closable",
        "allow-is-visible", "allow-is-enabled", "allow-title", "allow-current-monitor",
        "allow-primary-monitor", "allow-monitor-from-point", "allow-available-monitors",
        "allow-cursor-position", "allow-theme", "allow-is-always-on-top", "allow-activity-name",
        "allow-scene-identifier", "allow-internal-toggle-maximize"}},
      {"dialog", {"allow-message", "allow-save", "allow-open"}},
      {"notification",
       {"allow-is-permission-granted", "allow-request-permission", "allow-notify",
        "allow-register-action-types", "allow-register-listener", "allow-remove-listener",
        "allow-cancel", "allow-get-pending", "allow-remove-active", "allow-get-active",
        "allow-check-permissions", "allow-show", "allow-batch", "allow-list-channels",
        "allow-delete-channel", "allow-create-channel", "allow-permission-state"}},
      {"process", {"allow-exit", "allow-restart"}},
      {"updater", {"allow-check", "allow-download", "allow-install", "allow-download-and-install",
                   "allow-take-failed-update"}},
  };
  // Keeps a manifest from being added without its member list here.
  ASSERT_EQ(std::size(cases), catalogue().size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest);
    EXPECT_EQ(catalogue().at(c.manifest).default_set.members, c.members);
  }
}

// Every member resolves, and none is a deny entry.
TEST(PermissionCatalogue, DefaultSetMembersResolveToAllowEntries) {
  for (const auto& [name, manifest] : catalogue()) {
    SCOPED_TRACE(name);
    for (const auto& member : manifest.default_set.members) {
      SCOPED_TRACE(member);
      // The manifest's name is passed as the place to look up bare members such as "allow-enable";
      // a member like "core:path:default" names its own manifest.
      auto found = find_permission(catalogue(), member, name);
      ASSERT_TRUE(found) << found.error_text();
      // The entry is null when the member is a whole default set, as with the members of core, so
      // there is no identifier to check.
      if (found->entry) { EXPECT_TRUE(found->entry->identifier.starts_with("allow-")); }
    }
  }
}

TEST(PermissionCatalogue, ReferenceLookup) {
  struct Case { const char* reference; const char* within; const char* manifest; const char* entry; };
  // Manifest names may contain a colon themselves: "core:window:allow-set-focus" is entry
  // "allow-set-focus" in "core:window", while "core:default" is the set of "core". A null entry in
  // a row means that the default set is expected.
  const Case cases[] = {
      {"core:path:default", "", "core:path", nullptr},
      {"core:default", "", "core", nullptr},
      {"core:window:allow-set-focus", "", "core:window", "allow-set-focus"},
      {"allow-enable", "autostart", "autostart", "allow-enable"},
      {"default", "updater", "updater", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    auto found = find_permission(catalogue(), c.reference, c.within);
    ASSERT_TRUE(found) << found.error_text();
    EXPECT_EQ(found->manifest->name, c.manifest);
    if (c.entry) {
      ASSERT_NE(found->entry, nullptr);
      EXPECT_EQ(found->entry->identifier, c.entry);
    } else {
      // Compares addresses, so the result must point at the set inside the shared catalogue and
      // not at a copy.
      EXPECT_EQ(found->set, &catalogue().at(c.manifest).default_set);
    }
  }
  // Covers an unknown entry in a known manifest, an unknown manifest, and a bare name.
  // "allow-enable" exists in autostart, but without a manifest to look in it must not be found.
  const char* unknown[] = {"core:path:allow-walk", "core:disk:default", "allow-enable", "nothing"};
  for (const char* reference : unknown) {
    SCOPED_TRACE(reference);
    auto found = find_permission(catalogue(), reference);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error_text(), std::string("Unknown permission ") + reference);
  }
}

TEST(PermissionCatalogue, GrantsResolveToCommandKeys) {
  struct Case { const char* reference; std::size_t count; const char* contains; const char* lacks; };
  // The 92 keys of core:default are the sum of its nine sets: 8 + 4 + 28 + 4 + 8 + 5 + 1 + 22 +
  // 12. Names shared between manifests, such as "allow-new" for image, menu and tray, still count
  // separately because the key includes the plugin. A deny entry resolves successfully to no keys,
  // which is not an error.
  const Case cases[] = {
      {"core:default", 92, "plugin:window|is_visible", "plugin:window|set_title"},
      {"core:window:default", 28, "plugin:window|internal_toggle_maximize", "plugin:window|show"},
      {"core:app:default", 8, "plugin:app|toolkit_version", "plugin:app|default_window_icon"},
      {"core:webview:default", 4, "plugin:webview|webview_size", "plugin:webview|print"},
      {"process:default", 2, "plugin:process|exit", nullptr},
      {"dialog:default", 3, "plugin:dialog|message", "plugin:dialog|ask"},
      {"dialog:allow-confirm", 1, "plugin:dialog|message", nullptr},
      {"dialog:deny-message", 0, nullptr, "plugin:dialog|message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    auto keys = resolve_allowed_commands(catalogue(), c.reference);
    ASSERT_TRUE(keys) << keys.error_text();
    EXPECT_EQ(keys->size(), c.count);
    // Compares whole keys, so "plugin:window|show" is not matched by a longer key that starts the
    // same way.
    auto has = [&](const char* key) { return std::find(keys->begin(), keys->end(), key) != keys->end(); };
    // Rows leave contains or lacks null where there is nothing to check, and a null must not reach
    // the string comparison.
    if (c.contains) { EXPECT_TRUE(has(c.contains)); }
    if (c.lacks) { EXPECT_FALSE(has(c.lacks)); }
  }
}

}  // namespace
}  // namespace varek::config
