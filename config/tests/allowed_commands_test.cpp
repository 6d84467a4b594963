// The main window's allowed commands and the access check on plugin calls: what passes, what is
// refused and with which text.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "varek/config/allowed_commands.h"
#include "varek/config/permission_catalogue.h"

namespace varek::config {
namespace {

// Checks the table of allowed commands from three sides: its exact content, the decisions made
// with it, and the errors when it can't be built. The table is built once from the real catalogue
// and the main window's capability and is then shared by the tests through a constant reference.
// make_access wraps it in a CommandAccess with one page origin for the tests that ask for
// decisions. The expected commands are written out by hand, so a change to the catalogue or the
// capability shows up as a difference here.
const AllowedCommandTable& table() {
  static const auto built = [] {
    auto result = build_allowed_command_table(build_permission_catalogue(), main_window_capability());
    // EXPECT is used because ASSERT returns without a value and can't stand in a lambda that
    // returns one. The error text is only evaluated when the check fails.
    EXPECT_TRUE(result) << result.error_text();
    // After a failed build the tests go on with an empty table, so the content tests fail on their
    // own comparison and nothing is read from a failed result.
    return result ? *result : AllowedCommandTable{};
  }();
  return built;
}

// Gives each test its own access object with a single page origin. The origin is spelled out here
// instead of being taken from the product's constant, so changing that constant does not change
// what these tests ask for.
CommandAccess make_access() {
  auto origin = parse_url("varek://localhost/");
  EXPECT_TRUE(origin);
  return CommandAccess(table(), {*origin});
}

// The commands the page in window main may call, by plugin, as the product decided them.
const std::map<std::string, std::vector<std::string>> expected_commands = {
    {"app", {"bundle_type", "default_window_icon", "identifier", "name", "register_listener",
             "remove_listener", "supports_multiple_windows", "toolkit_version", "version"}},
    {"autostart", {"disable", "enable", "is_enabled"}},
    {"dialog", {"open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items",
              "new", "popup", "prepend", "remove", "remove_at", "set_accelerator",
              "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
              "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"}},
    {"notification", {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
                      "get_active", "get_pending", "is_permission_granted", "list_channels",
                      "notify", "permission_state", "register_action_types", "register_listener",
                      "remove_active", "remove_listener", "request_permission", "show"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
              "resolve_directory"}},
    {"process", {"restart"}},
    {"resources", {"close"}},
    {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
              "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
              "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install", "take_failed_update"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                 "webview_size"}},
    {"window", {"activity_name", "available_monitors", "current_monitor", "cursor_position",
                "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
                "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
                "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
                "is_minimizable", "is_minimized", "is_resizable", "is_visible",
                "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
                "scale_factor", "scene_identifier", "set_focus", "show", "theme", "title",
                "unminimize"}},
};

// Compares whole sets, so one command too many fails just as one too few does. For window, the 28
// members of the default set are joined by destroy, hide, set_focus, show and unminimize, which
// makes 33.
TEST(AllowedCommands, TableHoldsExactlyTheGrantedKeys) {
  std::set<std::string> expected;
  for (const auto& [plugin, commands] : expected_commands)
    for (const auto& command : commands) expected.insert("plugin:" + plugin + "|" + command);
  // Guards the list above: the keys go into a set, so a command entered twice or left out by
  // accident changes this number before the real comparison starts.
  ASSERT_EQ(expected.size(), 126u);
  std::set<std::string> actual;
  for (const auto& [key, grants] : table()) actual.insert(key);
  EXPECT_EQ(actual, expected);
}

// Repeats the content check as totals per plugin, which add up to the 126 keys of the test above.
// A wrong total points to the plugin concerned without reading through a long difference of sets.
TEST(AllowedCommands, CountsPerPlugin) {
  const std::map<std::string, std::size_t> counts = {
      {"app", 9},   {"autostart", 3}, {"dialog", 2},     {"event", 4},    {"image", 5},
      {"menu", 22}, {"notification", 17}, {"path", 8},   {"process", 1},  {"resources", 1},
      {"tray", 12}, {"updater", 5},   {"webview", 4},    {"window", 33},
  };
  std::map<std::string, std::size_t> actual;
  for (const auto& [key, grants] : table()) {
    auto bar = key.find('|');
    // Without a bar the length computed below would be meaningless, so the test stops here and
    // prints the key.
    ASSERT_NE(bar, std::string::npos) << key;
    // Skips the 7 characters of "plugin:" and takes what stands before the bar: in
    // "plugin:window|show" the bar is at 13, which leaves 6 characters, "window".
    ++actual[key.substr(7, bar - 7)];
  }
  EXPECT_EQ(actual, counts);
}

// A second grant for a key, or one with a wider window pattern, would let a command through where
// the set of keys alone shows no difference. This test therefore looks at the grants behind every
// key.
TEST(AllowedCommands, EachKeyHasOneGrantForWindowMain) {
  for (const auto& [key, grants] : table()) {
    SCOPED_TRACE(key);
    // ASSERT ends the test before grants[0] is read from an empty list; the windows check below
    // does the same for its own index.
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_TRUE(grants[0].local_origin);
    ASSERT_EQ(grants[0].windows.size(), 1u);
    // Compares the pattern's source text, so a wildcard such as "main*" would fail here even
    // though it also matches the label "main".
    EXPECT_EQ(grants[0].windows[0].text(), "main");
    EXPECT_TRUE(grants[0].webviews.empty());
  }
}

// Each row changes the window, the page or the command and states the decision. Rows with
// "settings", "main2" and "Main" show that the label is matched whole and by case; rows with
// foreign pages show that scheme, host and port all have to agree, while path, query and fragment
// don't count.
TEST(AllowedCommands, Decisions) {
  struct Case { const char* name; const char* window; const char* page; const char* command; bool allowed; };
  const char* own = "varek://localhost/index.html";
  const Case cases[] = {
      {"focus the window", "main", own, "plugin:window|set_focus", true},
      {"show, hide, unminimize, destroy", "main", own, "plugin:window|destroy", true},
      {"close is a change not granted", "main", own, "plugin:window|close", false},
      {"set_title is a change not granted", "main", own, "plugin:window|set_title", false},
      {"maximize is a change not granted", "main", own, "plugin:window|maximize", false},
      {"the internal maximize toggle", "main", own, "plugin:window|internal_toggle_maximize", true},
      {"save dialog", "main", own, "plugin:dialog|save", true},
      {"open dialog", "main", own, "plugin:dialog|open", true},
      {"open dialog from another window", "settings", own, "plugin:dialog|open", false},
      {"message dialog", "main", own, "plugin:dialog|message", false},
      {"ask is no command", "main", own, "plugin:dialog|ask", false},
      {"restart", "main", own, "plugin:process|restart", true},
      {"exit", "main", own, "plugin:process|exit", false},
      {"download and install in one call", "main", own, "plugin:updater|download_and_install", true},
      {"the failed update's note", "main", own, "plugin:updater|take_failed_update", true},
      {"the failed update's note from another window", "settings", own, "plugin:updater|take_failed_update", false},
      {"default window icon", "main", own, "plugin:app|default_window_icon", true},
      {"app-wide hide is not granted", "main", own, "plugin:app|app_hide", false},
      {"unknown plugin", "main", own, "plugin:shell|open", false},
      {"no command part", "main", own, "plugin:window", false},
      {"key with extra text", "main", own, "plugin:window|set_focus|x", false},
      {"another window", "settings", own, "plugin:window|set_focus", false},
      {"a label that only starts with main", "main2", own, "plugin:window|set_focus", false},
      {"case matters in labels", "Main", own, "plugin:window|set_focus", false},
      {"our page at the root", "main", "varek://localhost/", "plugin:event|listen", true},
      {"our page with a query", "main", "varek://localhost/index.html?x=1#y", "plugin:event|listen", true},
      {"a remote page", "main", "https://example.org/index.html", "plugin:event|listen", false},
      {"a loopback server", "main", "http://127.0.0.1:1420/", "plugin:event|listen", false},
      {"our scheme on another host", "main", "varek://evil/index.html", "plugin:event|listen", false},
      {"a host that starts like ours", "main", "varek://localhost.evil/", "plugin:event|listen", false},
      {"a user name before the host", "main", "varek://localhost@evil/", "plugin:event|listen", false},
      {"our host on another port", "main", "varek://localhost:8080/", "plugin:event|listen", false},
      {"no page at all", "main", "", "plugin:event|listen", false},
      {"a file page", "main", "file:///tmp/index.html", "plugin:event|listen", false},
  };
  auto access = make_access();
  for (const auto& c : cases) {
    // Adds the row's name to a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.name);
    auto result = access.check(c.window, c.page, c.command);
    // EXPECT lets the remaining rows run after a failure, so one run shows every decision that
    // changed.
    EXPECT_EQ(result.has_value(), c.allowed);
    if (!c.allowed) {
      // Every refusal gives the same text with the command as it was passed in, whether the
      // window, the page or the command itself was the reason. A more specific message would fail
      // every refused row.
      EXPECT_EQ(result.error_text(), std::string("Command ") + c.command + " not allowed by ACL");
    }
  }
}

// The application's own commands have no access manifest: they pass from any window and page and
// go to the command handler, which answers unknown names itself.
TEST(AllowedCommands, OwnCommandsAreNotLookedUp) {
  // None of these names starts with "plugin:", which sets them apart from the keys in the table.
  // The last one exists nowhere and still has to pass, because the access check is not where
  // unknown names are found.
  const char* names[] = {"store_list", "store_get", "store_put", "store_delete", "file_put",
                         "file_get", "file_delete", "export_file", "clipboard_image",
                         "show_rtl_notification", "updater_configured", "open_orvel_website",
                         "export_backup", "file_put_piece", "file_put_base64_piece", "file_put_finish",
                         "scan_backup", "restore_backup_book", "book_cache_put", "book_cache_get",
                         "no_such_command"};
  auto access = make_access();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(access.check("main", "varek://localhost/index.html", name));
  }
}

// Each case has one broken part and one good part, so the error can only come from the part its
// name mentions. Both expected texts are the messages of find_permission and GlobPattern::compile,
// unchanged on their way through the table builder.
TEST(AllowedCommands, BuildFailures) {
  // The capability lists window patterns first and permission references second.
  struct Case { const char* name; Capability capability; const char* error; };
  const Case cases[] = {
      {"unknown permission", {{"main"}, {"core:window:allow-teleport"}},
       "Unknown permission core:window:allow-teleport"},
      {"window pattern that does not compile", {{"ma[in"}, {"core:default"}},
       "invalid glob pattern \"ma[in\": unclosed set"},
  };
  // One catalogue serves both cases; in the first, "core:window" is found in it but has no entry
  // "allow-teleport", and the message quotes the full reference.
  auto catalogue = build_permission_catalogue();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = build_allowed_command_table(catalogue, c.capability);
    // Stops before the error text is read from a table that was built after all.
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error_text(), c.error);
  }
}

}  // namespace
}  // namespace varek::config
