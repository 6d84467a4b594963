// The application builder: plugins in call order, the setup hook, the command handler slot, and
// run, which creates the configured windows and runs the GTK event loop with the AppContext.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "varek/framework/app_context.h"
#include "varek/framework/app_handle.h"
#include "varek/framework/failure_notice.h"
#include "varek/framework/invocation.h"
#include "varek/framework/result.h"

namespace varek::framework {

// A plugin answers the page's "plugin:<name>|<command>" calls that passed the access check.
class Plugin {
public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // False when the plugin has no such command (the caller answers "Command ... not found").
  virtual bool handle(const AppHandle& app, const std::string& window_label, const std::string& command,
                      const Invocation& call, std::shared_ptr<Responder> responder) = 0;
};

using SetupHook = std::function<Result<void>(const AppHandle&)>;
// What to tell the user, beyond the standard error line, when start-up fails with this error.
using FailureNoticeHook = std::function<std::optional<FailureNotice>(const Error&)>;

// What the application answers for a path of the asset scheme it serves itself.
struct SchemeAnswer {
  int status = 404;
  std::string content_type = "text/plain;charset=utf-8";
  Bytes body;
  std::vector<std::pair<std::string, std::string>> headers;
};
// Answers a GET under a path prefix, on the window thread; it receives the path after the prefix.
using SchemeRoute = std::function<SchemeAnswer(const AppHandle&, std::string_view rest)>;
// True when handled (the call is answered, now or later), false when the name is unknown.
using CommandHandler = std::function<bool(const AppHandle&, const Invocation&, std::shared_ptr<Responder>)>;

class Builder {
public:
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& invoke_handler(CommandHandler handler);
  // Shown as a dialog after the standard error line of a failed window creation or setup hook.
  Builder& failure_notice(FailureNoticeHook hook);
  // The prefix starts and ends with "/"; packed assets under it are no longer served.
  Builder& scheme_route(std::string prefix, SchemeRoute route);

  // Runs the event loop on the calling thread until the last window is destroyed. A failing setup
  // hook writes "Failed to setup app: error encountered during setup hook: ..." to the standard
  // error stream, shows the failure notice's dialog when there is one and a display, and ends the
  // process with exit code 101; other failures are returned.
  Result<void> run(AppContext context);

  // The hashes ('sha256-...') of the scripts the framework injects into every page.
  static std::vector<std::string> injected_script_hashes();

private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  CommandHandler handler_;
  FailureNoticeHook failure_notice_;
  std::vector<std::pair<std::string, SchemeRoute>> routes_;
};

// How the updater reaches its server.
struct UpdaterTransport {
  // A CA file trusted besides the system's store (a test server's); empty: the system's alone.
  std::string ca_file;
};

// The plugins the host registers; each with its default settings unless given.
// Reads its settings from the configuration's plugin settings ("updater") when called.
std::unique_ptr<Plugin> updater_plugin(UpdaterTransport transport = {});
std::unique_ptr<Plugin> process_plugin();
std::unique_ptr<Plugin> dialog_plugin();
std::unique_ptr<Plugin> notification_plugin();
std::unique_ptr<Plugin> autostart_plugin(std::vector<std::string> launch_arguments);

}  // namespace varek::framework
