// The process plugin's "restart": ends this process by leaving the event loop and then starts the
// installed executable again with this process's arguments (but shown: a restart the user asked
// for brings the window back). The data folder is released first, so the new program does not
// hand over to this one.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "main_loop.h"
#include "varek/framework/app.h"
#include "varek/framework/restart.h"
#include "varek/framework/update_install.h"

namespace varek::framework {
namespace {

class ProcessPlugin : public Plugin {
public:
  std::string name() const override { return "process"; }
  bool handle(const AppHandle& app, const std::string&, const std::string& command, const Invocation&,
              std::shared_ptr<Responder> responder) override {
    if (command != "restart") return false;
    auto program = running_executable();
    if (!program) return responder->reject(program.error_text()), true;
    if (::access(program->c_str(), X_OK) != 0) {
      return responder->reject("the program " + program->string() + " cannot be started: " + std::strerror(errno)), true;
    }
    std::vector<std::string> arguments = app.process_arguments();
    if (!arguments.empty()) arguments.erase(arguments.begin());
    std::erase(arguments, std::string("--minimized"));
    PendingRestart restart{*program, std::move(arguments), installed_update(), {}};
    if (auto folder = app.app_data_dir()) restart.failure_note = failed_update_note(*folder);
    ask_for_restart(std::move(restart));
    responder->resolve(nullptr);
    post_to_main_loop([] { gtk_main_quit(); });
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> process_plugin() { return std::make_unique<ProcessPlugin>(); }

}  // namespace varek::framework
