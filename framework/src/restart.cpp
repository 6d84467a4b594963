// The restart service: /proc/self/exe read at first use, and GLib's spawn, which reports a program
// that could not be executed and leaves no child of ours to wait for. After an update the new
// program gets the write end of a pipe and reports itself running through it; silence or its end
// puts the previous executable back.
#include "varek/framework/restart.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <glib.h>

#include "start_report.h"

namespace varek::framework {
namespace {

constexpr std::chrono::milliseconds kStartReportLimit{30000};

std::optional<PendingRestart>& pending() {
  static std::optional<PendingRestart> restart;
  return restart;
}

std::optional<std::string>& installed() {
  static std::optional<std::string> version;
  return version;
}

struct WatchedChild {
  pid_t pid = -1;
  int report = -1;
};

// Everything exec needs is made before fork: between the two only async-signal-safe calls run.
Result<WatchedChild> start_watched(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return make_error("the start report pipe could not be made");
  std::string name = program.string();
  std::vector<char*> argv;
  argv.push_back(name.data());
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  gchar** env = g_environ_setenv(g_get_environ(), kStartReportVariable, std::to_string(kStartReportFd).c_str(), TRUE);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    // dup2 leaves the new descriptor open across exec.
    if (fds[1] == kStartReportFd) {
      ::fcntl(fds[1], F_SETFD, 0);
    } else {
      ::dup2(fds[1], kStartReportFd);
    }
    ::setsid();
    ::execve(name.c_str(), argv.data(), env);
    ::_exit(127);
  }
  g_strfreev(env);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return make_error("the program could not be started");
  }
  return WatchedChild{pid, fds[0]};
}

// True once the child has reported; false when it ended or stayed silent past the limit.
bool reported(const WatchedChild& child) {
  auto deadline = std::chrono::steady_clock::now() + kStartReportLimit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watch{child.report, POLLIN, 0};
    int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char byte = 0;
    ssize_t n = ::read(child.report, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

void write_note(const std::filesystem::path& note, const std::string& version) {
  std::error_code error;
  std::filesystem::create_directories(note.parent_path(), error);
  std::ofstream out(note, std::ios::trunc);
  out << version << "\n";
}

void restart_after_update(const PendingRestart& restart) {
  auto child = start_watched(restart.program, restart.arguments);
  if (child) {
    bool running = reported(*child);
    ::close(child->report);
    if (running) return;
    // Silent or gone: it must not run beside the program put back.
    ::kill(child->pid, SIGKILL);
    ::waitpid(child->pid, nullptr, 0);
  }
  std::fprintf(stderr, "The updated program did not start; the previous version is put back\n");
  std::filesystem::path previous = restart.program;
  previous += ".previous";
  if (::rename(previous.c_str(), restart.program.c_str()) != 0) {
    std::perror("rename");
    return;
  }
  write_note(restart.failure_note, *restart.installed_version);
  if (auto started = start_program(restart.program, restart.arguments); !started) {
    std::fprintf(stderr, "%s\n", started.error_text().c_str());
  }
}

}  // namespace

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

void ask_for_restart(PendingRestart restart) { pending() = std::move(restart); }

bool restart_pending() { return pending().has_value(); }

void run_pending_restart() {
  auto restart = std::move(pending());
  pending().reset();
  if (!restart) return;
  if (!restart->installed_version) {
    if (auto started = start_program(restart->program, restart->arguments); !started) {
      std::fprintf(stderr, "%s\n", started.error_text().c_str());
    }
    return;
  }
  restart_after_update(*restart);
}

void note_installed_update(const std::string& version) { installed() = version; }

std::optional<std::string> installed_update() { return installed(); }

}  // namespace varek::framework
