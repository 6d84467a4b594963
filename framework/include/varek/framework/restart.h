// Starting the program again: the path of the running executable (as it was at start, so an
// update installed over it is what starts) and the start of a program with given arguments.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "varek/framework/result.h"

namespace varek::framework {

// The executable this process was started from, read once; fails when the system cannot say.
Result<std::filesystem::path> running_executable();

// Starts the program with the arguments (without the program name), without a shell and without
// waiting for it; answers once it has started or could not be.
Result<void> start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// A restart asked for while the application runs; it happens once the event loop has ended, the
// windows are gone and the registered state is released, so two processes never share the data.
// After an installed update the new program must report itself running within the limit;
// otherwise it is ended, "<executable>.previous" is put back and started, and `failure_note` is
// written with the version that failed.
struct PendingRestart {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  // Set when an update was installed over the program in this run.
  std::optional<std::string> installed_version;
  std::filesystem::path failure_note;
};
void ask_for_restart(PendingRestart restart);
bool restart_pending();
// The restart asked for, if any; called once the event loop has ended.
void run_pending_restart();

// The update installed over the running executable in this run, if any.
void note_installed_update(const std::string& version);
std::optional<std::string> installed_update();

}  // namespace varek::framework
