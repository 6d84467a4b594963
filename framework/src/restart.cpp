// The restart service: /proc/self/exe read at first use, and GLib's spawn, which reports a program
// that could not be executed and leaves no child of ours to wait for.
#include "varek/framework/restart.h"

#include <glib.h>

namespace varek::framework {

Result<std::filesystem::path> running_executable() {
  static const Result<std::filesystem::path> path = []() -> Result<std::filesystem::path> {
    std::error_code error;
    auto target = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return make_error("the running executable is unknown: " + error.message());
    // The file was already replaced or removed before we looked.
    if (target.string().ends_with(" (deleted)")) return make_error("the running executable was removed");
    return target;
  }();
  return path;
}

Result<void> start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<gchar*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  for (const auto& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr, nullptr, &error)) {
    std::string text = error ? error->message : "the program could not be started";
    if (error) g_error_free(error);
    return make_error(text);
  }
  return {};
}

}  // namespace varek::framework
