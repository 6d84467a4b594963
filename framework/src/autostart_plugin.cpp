// The start-at-login plugin: enable, disable and is_enabled over the autostart entry of this
// program, named by the identifier, which starts the running executable with the launch arguments.
#include "varek/framework/app.h"
#include "varek/framework/autostart.h"
#include "varek/framework/restart.h"

namespace varek::framework {
namespace {

class AutostartPlugin : public Plugin {
public:
  explicit AutostartPlugin(std::vector<std::string> launch_arguments) : arguments_(std::move(launch_arguments)) {}
  std::string name() const override { return "autostart"; }

  bool handle(const AppHandle& app, const std::string&, const std::string& command, const Invocation&,
              std::shared_ptr<Responder> responder) override {
    if (command != "enable" && command != "disable" && command != "is_enabled") return false;
    auto autostart = entry_for(app);
    if (!autostart) return responder->reject(autostart.error_text()), true;
    if (command == "is_enabled") {
      auto enabled = (*autostart)->is_enabled();
      if (!enabled) return responder->reject(enabled.error_text()), true;
      responder->resolve(*enabled);
      return true;
    }
    auto done = command == "enable" ? (*autostart)->enable() : (*autostart)->disable();
    if (!done) return responder->reject(done.error_text()), true;
    responder->resolve(nullptr);
    return true;
  }

private:
  // Looked up at each call: the folders come from the environment, the path from the program.
  Result<std::unique_ptr<Autostart>> entry_for(const AppHandle& app) const {
    auto entry = autostart_entry_path(app.identifier());
    if (!entry) return entry.error();
    auto program = running_executable();
    if (!program) return program.error();
    std::string name = app.identifier();
    if (!app.context().config.product_name.empty()) {
      name = app.context().config.product_name;
    }
    return xdg_autostart(std::move(*entry), std::move(name), std::move(*program), arguments_);
  }

  std::vector<std::string> arguments_;
};

}  // namespace

std::unique_ptr<Plugin> autostart_plugin(std::vector<std::string> launch_arguments) {
  return std::make_unique<AutostartPlugin>(std::move(launch_arguments));
}

}  // namespace varek::framework
