// Builds the AppContext in one pass, in a fixed order: product, main window, page policy and
// development address, updater settings, assets and icon, package information, access tables.
#include "varek/config/app_context_builder.h"

#include "varek/config/allowed_commands.h"
#include "varek/config/build_settings.h"
#include "varek/config/default_window_icon.h"
#include "varek/config/page_policy.h"
#include "varek/config/permission_catalogue.h"
#include "varek/config/semantic_version.h"
#include "varek/config/updater_settings.h"
#include "varek/config/url.h"

namespace varek::config {
namespace {

constexpr std::string_view dev_url = "http://127.0.0.1:1420/";

framework::WindowSettings main_window(const std::string& title) {
  framework::WindowSettings main;
  main.label = "main";
  main.create = true;
  main.url = "index.html";
  main.title = title;
  main.width = 1280;
  main.height = 900;
  main.min_width = 640;
  main.min_height = 480;
  // Shown by setup_app, unless the program was started minimized to the tray.
  main.visible = false;
  // A dropped file reaches the page as a drop event, which imports it; the view never opens it.
  main.drag_drop_enabled = false;
  return main;
}

bool is_loopback(const Url& url) {
  return url.host == "127.0.0.1" || url.host == "localhost" || url.host == "[::1]";
}

}  // namespace

Result<framework::AppContext> build_app_context(framework::PackagedAssets assets) {
  framework::AppContext context;
  auto& config = context.config;

  config.product_name = "Varek Lumo";
  config.app_version = "1.0.0";
  config.identifier = "org.varek.reader";

  config.window_settings = {main_window(config.product_name)};

  config.content_security_policy = page_security_policy();
  auto dev = parse_url(dev_url);
  if (!dev) return dev.error();
  if (dev->scheme != "http" || !is_loopback(*dev)) {
    return make_error("the development address must be plain http on the loopback interface");
  }
  config.dev_url = std::string(dev_url);
  config.frontend_dir = "../dist";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.ico", "icons/icon.icns"};

  auto plugins = make_plugin_settings(build_settings::update_host, build_settings::updater_pubkey);
  if (!plugins) return plugins.error();
  config.plugin_settings = std::move(*plugins);

  context.assets = std::move(assets);
  context.default_window_icon = load_default_window_icon();

  auto version = parse_semantic_version(config.app_version);
  if (!version) return version.error();
  context.package_info.name = config.product_name;
  context.package_info.version = std::move(*version);
  context.package_info.authors = "";
  context.package_info.description = "Local-first multilingual PDF reader";
  context.package_info.package_name = "varek-desk";

  context.permissions = build_permission_catalogue();
  auto table = build_allowed_command_table(context.permissions, main_window_capability());
  if (!table) return table.error();
  auto origin = parse_url(std::string(app_origin) + "/");
  if (!origin) return origin.error();
  context.access = std::make_shared<CommandAccess>(std::move(*table), std::vector<Url>{*origin});
  return context;
}

Result<framework::AppContext> context_thread_body(framework::PackagedAssets assets) {
  return build_app_context(std::move(assets));
}

}  // namespace varek::config
