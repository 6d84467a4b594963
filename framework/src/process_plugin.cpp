// The process plugin's "restart": starts the installed executable again with this process's
// arguments and, once it has started, ends this process by leaving the event loop.
#include <gtk/gtk.h>

#include "main_loop.h"
#include "varek/framework/app.h"
#include "varek/framework/restart.h"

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
    std::vector<std::string> arguments = app.process_arguments();
    if (!arguments.empty()) arguments.erase(arguments.begin());
    if (auto started = start_program(*program, arguments); !started) return responder->reject(started.error_text()), true;
    responder->resolve(nullptr);
    post_to_main_loop([] { gtk_main_quit(); });
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> process_plugin() { return std::make_unique<ProcessPlugin>(); }

}  // namespace varek::framework
