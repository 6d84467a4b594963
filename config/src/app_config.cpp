// A minimal configuration until the full built-in one lands: the hidden main window and the page
// policy.
#include "varek/config/app_context_builder.h"

namespace varek::config {

// Fills a fresh AppContext with fixed product data, one window and the page policy, then moves the
// caller's assets into it and returns it. The window title and the package name are read back from
// product_name, so that field has to be set first. None of these steps returns an error.
Result<framework::AppContext> build_app_context(framework::PackagedAssets assets) {
  framework::AppContext context;
  auto& config = context.config;
  config.product_name = "Varek Lumo";
  config.app_version = "1.0.0";
  config.identifier = "org.varek.reader";
  framework::WindowSettings main;
  main.label = "main";
  main.title = config.product_name;
  main.width = 1280;
  main.height = 900;
  main.min_width = 640;
  main.min_height = 480;
  main.visible = false;
  main.drag_drop_enabled = false;
  config.window_settings.push_back(main);
  config.content_security_policy =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: blob:; font-src 'self'; connect-src 'self' ipc:; "
      "worker-src 'self' blob:; object-src 'none'";
  context.assets = std::move(assets);
  context.package_info.name = config.product_name;
  // These numbers repeat app_version by hand, with no parsing in between, so both have to change
  // together.
  context.package_info.version = {1, 0, 0, "", ""};
  context.package_info.package_name = "varek-desk";
  return context;
}

Result<framework::AppContext> context_thread_body(framework::PackagedAssets assets) {
  return build_app_context(std::move(assets));
}

}  // namespace varek::config
