// Everything the host hands to the framework at start: configuration, packaged assets, icon,
// package information and the access checker. Built once, read-only afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/framework/permissions.h"
#include "varek/framework/result.h"

namespace varek::framework {

struct WindowSettings {
  std::string label;
  bool create = true;
  std::string url = "index.html";
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  bool visible = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool visible_on_all_workspaces = false;
  // False: the web view keeps its storage between runs.
  bool incognito = false;
  // False: pages are served on the framework's own scheme, not an https one.
  bool use_https_scheme = false;
  // False: a dropped file reaches the page as a drop event and the view never navigates to it.
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool general_autofill_enabled = true;
};

struct AppConfig {
  std::string product_name;
  std::string app_version;
  std::string identifier;
  std::vector<WindowSettings> window_settings;
  // Sent with every HTML page, with the script hashes and a fresh nonce per response added.
  std::string content_security_policy;
  // Used only by a development build; the shipped build serves the packaged assets.
  std::string dev_url;
  std::string frontend_dir;
  std::vector<std::string> bundle_icons;
  // Plugin name to its settings object ("updater" → endpoints, pubkey, ...).
  nlohmann::json plugin_settings = nlohmann::json::object();
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes rgba;  // width * height * 4 bytes, row by row
};

// One packed web asset: its path (beginning with "/") and its bytes as a Brotli stream.
struct PackedAsset {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
};

// The packed assets with the page-security hashes that go with them.
struct PackagedAssets {
  std::span<const PackedAsset> entries;
  // 'sha256-…' sources of the scripts the framework injects into every page.
  std::vector<std::string> global_script_hashes;
  // Per page path ("/index.html"), extra script hashes.
  std::map<std::string, std::vector<std::string>> page_script_hashes;
};

// Decides whether the page in a window may call a command. Plugin commands
// ("plugin:<plugin>|<command>") must be granted to the calling window and page; the application's
// own commands (no "plugin:" prefix) are not looked up and always pass.
class AccessChecker {
public:
  virtual ~AccessChecker() = default;
  // page_url is the full URL of the calling page; only the application's own pages get grants.
  // Success, or the refusal text ("Command <name> not allowed by ACL").
  virtual Result<void> check(std::string_view window_label, std::string_view page_url,
                             std::string_view command) const = 0;
};

struct AppContext {
  AppConfig config;
  PackagedAssets assets;
  std::optional<RgbaImage> default_window_icon;
  PackageInfo package_info;
  PermissionCatalogue permissions;
  std::shared_ptr<const AccessChecker> access;
};

}  // namespace varek::framework
