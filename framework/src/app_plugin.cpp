// The app plugin: what the page may ask about the application itself (its package version and its
// window icon).
#include "core_plugins.h"
#include "tray_plugins.h"
#include "varek/framework/semantic_version.h"

namespace varek::framework {
namespace {

class AppPlugin : public Plugin {
public:
  std::string name() const override { return "app"; }
  bool handle(const AppHandle& app, const std::string&, const std::string& command, const Invocation&,
              std::shared_ptr<Responder> responder) override {
    if (command != "version" && command != "default_window_icon") return false;
    if (command == "default_window_icon") {
      auto icon = window_icon_resource(app.context());
      return responder->resolve(icon ? nlohmann::json(*icon) : nlohmann::json(nullptr)), true;
    }
    responder->resolve(version_text(app.context().package_info.version));
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> app_plugin() { return std::make_unique<AppPlugin>(); }

}  // namespace varek::framework
