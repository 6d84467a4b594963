// Host start-up: the process entry, the assembly of the application and the setup hook that
// prepares the data folder, app.db and the registered state, then shows the main window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "varek/framework/app_handle.h"
#include "varek/framework/result.h"

namespace varek::host {

// The process entry: its only act is to call run.
int program_main();
// Assembles the application, builds the context on its own thread and runs the event loop. Every
// failure ends the process with exit code 101.
void run();
Result<void> setup_app(const framework::AppHandle& app);
// True when any argument equals "--minimized" exactly.
bool has_minimized_arg(const std::vector<std::string>& arguments);
std::optional<framework::Window> find_main_window(const framework::AppHandle& app);

// The launch argument the start-at-login entry passes to the program.
inline const std::vector<std::string> kLaunchArguments = {"--minimized"};

}  // namespace varek::host
