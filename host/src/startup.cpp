// Host start-up: run assembles the application (plugins in order, setup hook, command handler),
// builds the AppContext on an 8 MiB thread and runs the event loop; setup_app prepares the data.
#include <pthread.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <variant>

#include "varek/config/app_context_builder.h"
#include "varek/config/build_settings.h"
#include "varek/framework/app.h"
#include "varek/host/app.h"
#include "varek/host/app_db_check.h"
#include "varek/host/backup_commands.h"
#include "varek/host/book_covers.h"
#include "varek/host/clipboard_state.h"
#include "varek/host/command_handler.h"
#include "varek/host/commands.h"
#include "varek/host/db_state.h"
#include "varek/host/list_parts.h"
#include "varek/host/list_read_ahead.h"
#include "varek/host/packed_assets.h"
#include "varek/host/rtl_toast.h"
#include "varek/host/schema.h"
#include "varek/host/start_failure_notice.h"

namespace varek::host {
namespace {

// Connects the framework's callbacks to the application's data and handles what can fail on the
// way. During setup the database connection passes from open_app_db through prepare_app_data to
// setup_app, which hands it to DbState and registers that with the other shared objects. A setup
// failure travels twice: as plain error text to the framework, and as a full StartFailure kept in
// setup_failure, from which notice_for_setup_failure makes the dialog. A failure to build the
// context or to run ends in fail, which exits with code 101.
constexpr std::size_t kContextStack = 8 * 1024 * 1024;

// Writes and flushes the message before the dialog, so it reaches stderr even if the dialog cannot
// be shown. std::exit does not unwind the stack: the callers' local objects are not destroyed.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  framework::show_failure_notice(start_failure_notice({StartProblem::other, {}, message}, "en"));
  std::exit(101);
}

// Shared by two threads without a lock, because they take turns: the caller fills assets before
// the thread starts and reads result only after joining it. An empty result means that the thread
// stored nothing, as distinct from a stored error.
struct ContextJob {
  framework::PackagedAssets assets;
  std::optional<Result<framework::AppContext>> result;
};

// The outcome goes back through the job, not through the thread's return value. The assets are
// moved out, so the caller must not use them afterwards.
void* context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  job->result.emplace(config::context_thread_body(std::move(job->assets)));
  return nullptr;
}

// Builds the AppContext on its own thread with an 8 MiB stack while the caller waits.
framework::AppContext build_context_on_thread() {
  ContextJob job;
  job.assets.entries = packed_assets();
  job.assets.global_script_hashes = framework::Builder::injected_script_hashes();
  job.assets.page_script_hashes["/index.html"] = {};
  pthread_attr_t attributes;
  pthread_t thread;
  // The pthread calls return an error number, zero for success, and || stops at the first failure,
  // so no thread is started with attributes that were not set.
  if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kContextStack) != 0 ||
      pthread_create(&thread, &attributes, context_thread, &job) != 0) {
    fail("unable to create thread with 8MiB stack");
  }
  pthread_attr_destroy(&attributes);
  // Linux allows 15 characters in a thread name; this one has 14.
  pthread_setname_np(thread, "create-context");
  // The thread writes into job on this stack frame, so the function must not go on or return
  // before the thread has ended.
  pthread_join(thread, nullptr);
  // The first test guards the second: looking into an empty optional would be undefined behaviour.
  if (!job.result || !*job.result) {
    fail("failed to create the application context: " +
         (job.result ? job.result->error_text() : std::string("no context was built")));
  }
  return std::move(**job.result);
}

// What SQLite's failure means for the user: a full disk, a refused file, a damaged one.
StartFailure database_failure(const std::filesystem::path& file, sqlite3* connection, const std::string& text) {
  // The connection is null when SQLite could not allocate it, hence the out-of-memory code.
  // Otherwise the code is read from the connection, so callers must call this before closing it.
  int code = connection ? sqlite3_extended_errcode(connection) : SQLITE_NOMEM;
  return {problem_of_sqlite_failure(code, file), file, file.string() + ": " + text};
}

StartFailure folder_failure(const std::filesystem::path& folder, std::error_code error) {
  StartProblem problem = StartProblem::data_folder;
  // Errors not named here or below, such as not_a_directory, stay data_folder.
  if (error == std::errc::permission_denied || error == std::errc::read_only_file_system) {
    problem = StartProblem::no_permission;
  }
  if (error == std::errc::no_space_on_device) problem = StartProblem::no_space;
  return {problem, folder, folder.string() + ": " + error.message()};
}

// Opens app.db for writing and applies the schema, once check_app_db has found the file ours.
std::variant<sqlite3*, StartFailure> open_app_db(const std::filesystem::path& file) {
  // Must come before the open: the flags below allow creating the file, and the schema writes to
  // it.
  if (auto refused = check_app_db(file)) return *refused;
  sqlite3* connection = nullptr;
  // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use it at the
  // same time. EXRESCODE makes calls return extended codes, which tell the causes of a failure
  // apart.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2(file.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
    StartFailure failure = database_failure(file, connection, connection ? sqlite3_errmsg(connection) : "out of memory");
    // SQLite can hand back a connection even when opening fails, and it has to be closed; closing
    // null does nothing. The failure is built first because the message belongs to the connection.
    sqlite3_close_v2(connection);
    return failure;
  }
  // Waits up to 5000 ms for another connection's lock. It is set before the schema so that the
  // schema's statements wait as well.
  if (sqlite3_busy_timeout(connection, 5000) != SQLITE_OK) {
    StartFailure failure = database_failure(file, connection, sqlite3_errmsg(connection));
    sqlite3_close_v2(connection);
    return failure;
  }
  if (auto schema = apply_app_schema(connection); !schema) {
    StartFailure failure = database_failure(file, connection, schema.error_text());
    sqlite3_close_v2(connection);
    return failure;
  }
  // The failing paths above closed the connection; from here the caller holds it open.
  return connection;
}

// The data folder made and app.db open with its schema, or why not.
std::variant<sqlite3*, StartFailure> prepare_app_data(const framework::AppHandle& app) {
  auto folder = app.app_data_dir();
  // The empty path makes start_failure_notice choose its text for an unknown folder.
  if (!folder) return StartFailure{StartProblem::data_folder, {}, folder.error_text()};
  std::error_code error;
  // A folder that already exists is not an error, so later starts pass here too.
  std::filesystem::create_directories(*folder, error);
  if (error) return folder_failure(*folder, error);
  if (!std::filesystem::is_directory(*folder, error)) {
    return folder_failure(*folder, std::make_error_code(std::errc::not_a_directory));
  }
  remove_pending_books(*folder);
  return open_app_db(*folder / "app.db");
}

// The failure of this start's setup, for the dialog the framework shows before the process ends.
std::optional<StartFailure>& setup_failure() {
  // Created on first use and kept until the process ends. It is needed because the framework's
  // callback gets only an Error, which has no problem kind or path.
  static std::optional<StartFailure> failure;
  return failure;
}

std::optional<framework::FailureNotice> notice_for_setup_failure(const Error& error) {
  // Nothing is stored when setup fails after the data is ready, for example in window->show(). The
  // problem is then other with an empty path, and notice_language answers "en".
  StartFailure failure = setup_failure().value_or(StartFailure{StartProblem::other, {}, error.message});
  return start_failure_notice(failure, notice_language(failure));
}

}  // namespace

bool has_minimized_arg(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    if (argument == "--minimized") return true;
  }
  return false;
}

std::optional<framework::Window> find_main_window(const framework::AppHandle& app) { return app.get_window("main"); }

Result<void> setup_app(const framework::AppHandle& app) {
  // Runs before the first manage call, so a refused database leaves nothing registered.
  auto prepared = prepare_app_data(app);
  if (auto* failure = std::get_if<StartFailure>(&prepared)) {
    setup_failure() = *failure;
    return make_error(failure->reason);
  }
  auto db = std::make_shared<DbState>(std::get<sqlite3*>(prepared));
  app.manage(db);
  // The lambda holds its own shared_ptr, so DbState lives at least as long as the lambda.
  app.manage(std::make_shared<ListReadAhead>([db] { return store_list(*db, "books", ListCovers::references); }));
  app.manage(std::make_shared<ListParts>());
  app.manage(std::make_shared<ClipboardState>());
  // A minimized start is a success that leaves the window unshown; so is a start without a main
  // window.
  if (has_minimized_arg(app.process_arguments())) return {};
  auto window = find_main_window(app);
  if (!window) return {};
  return window->show();
}

void run() {
  framework::Builder builder;
  builder.plugin(framework::updater_plugin({config::build_settings::updater_ca_file}))
      .plugin(framework::process_plugin())
      .plugin(framework::dialog_plugin())
      .plugin(framework::notification_plugin())
      .plugin(framework::autostart_plugin(kLaunchArguments))
      .setup(setup_app)
      .invoke_handler(handle_command)
      .failure_notice(notice_for_setup_failure)
      .scheme_route(std::string(kCoverPath), [](const framework::AppHandle& app, std::string_view id) {
        // Without a registered DbState, a cover request gets an empty answer instead of a null
        // dereference.
        auto db = app.state<DbState>();
        return db ? cover_answer(*db, id) : framework::SchemeAnswer{};
      });
  framework::AppContext context = build_context_on_thread();
  auto ran = builder.run(std::move(context));
  // The toasts' handles keep the application; it goes now, while its toolkit is still there.
  live_toasts().clear();
  // Tested only after the toasts are cleared, because fail does not return.
  if (!ran) fail("Unable to start Varek Reader: " + ran.error_text());
}

int program_main() {
  run();
  return 0;
}

}  // namespace varek::host
