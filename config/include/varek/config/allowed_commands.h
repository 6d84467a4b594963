// What the page in window "main" may call: the grant of the main window's capability, the table it
// resolves to (125 plugin commands) and the access checker the framework asks on every call.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "varek/config/glob_pattern.h"
#include "varek/config/url.h"
#include "varek/framework/app_context.h"
#include "varek/framework/permissions.h"
#include "varek/framework/result.h"

namespace varek::config {

// The origin our framework serves the packaged pages and the command bridge on.
inline constexpr std::string_view app_origin = "varek://localhost";

// The grant of window main, in permission references of the catalogue. Only the application's
// own pages get it.
struct Capability {
  std::vector<std::string_view> windows;
  std::vector<std::string_view> permissions;
};
const Capability& main_window_capability();

// One grant of a command: to our own pages, in windows whose label matches a pattern.
struct AllowedCommand {
  bool local_origin = true;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
};

// By command key ("plugin:window|set_focus"), in byte order; each key holds one grant.
using AllowedCommandTable = std::map<std::string, std::vector<AllowedCommand>, std::less<>>;

// Resolves the capability through the catalogue; fails when a reference is unknown or a window
// pattern does not compile.
Result<AllowedCommandTable> build_allowed_command_table(
    const framework::PermissionCatalogue& catalogue, const Capability& capability);

// Allows a plugin command only when its key is in the table and a grant matches the calling
// window's label and the page's origin. The application's own commands have no access manifest,
// so they are not looked up.
class CommandAccess final : public framework::AccessChecker {
public:
  CommandAccess(AllowedCommandTable table, std::vector<Url> own_origins);

  Result<void> check(std::string_view window_label, std::string_view page_url,
                     std::string_view command) const override;

private:
  bool is_own_page(std::string_view page_url) const;

  AllowedCommandTable table_;
  std::vector<Url> own_origins_;
};

// The refusal a call gets: "Command " + name + " not allowed by ACL".
std::string not_allowed_text(std::string_view command);

}  // namespace varek::config
