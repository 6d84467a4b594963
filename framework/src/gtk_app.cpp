// The GTK and WebKitGTK application: creates the configured windows, routes the page's calls to
// plugins and the command handler, and runs the event loop. The scheme, the page bridge, file drops
// and automation live in files of their own.
#include "gtk_app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "bootstrap_script.h"
#include "core_plugins.h"
#include "desktop_notifications.h"
#include "gtk_app_parts.h"
#include "main_loop.h"
#include "rendering_mode.h"
#include "single_instance.h"
#include "start_report.h"
#include "varek/framework/restart.h"
#include "tray_plugins.h"

namespace varek::framework {
namespace {

// Registered with the web context in create_web_context; it has to stay equal to the scheme part
// of kOrigin, or pages would load from a scheme nobody serves.
constexpr const char* kScheme = "varek";
constexpr const char* kOrigin = "varek://localhost/";

// Arguments in /proc/self/cmdline each end in a NUL byte. "app\0--x\0" has 8 bytes: the first pass
// cuts 0 to 3 ("app"), the second 4 to 7 ("--x"), then start is 8 and the loop ends. Two NULs in a
// row yield an empty argument, and an unreadable file yields an empty list.
std::vector<std::string> read_process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    // A last argument without its closing NUL runs to the end of the data.
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The window thread is the one that initialised GTK (the loop may not be running yet, as during
// the setup hook).
std::thread::id window_thread_id;

// The application a later start brings forward.
std::weak_ptr<GtkApp> running_app;

// Until run() sets window_thread_id it holds the default id, which equals no running thread, so
// this is false before then.
bool on_main_thread() { return std::this_thread::get_id() == window_thread_id; }

// Runs a task on the window thread and waits for its result; directly when already there.
template <class F>
auto on_window_thread(F task) -> decltype(task()) {
  // Queueing from the window thread and then waiting would block the very loop that has to run the
  // job.
  if (on_main_thread()) return task();
  using R = decltype(task());
  struct Job {
    F task;
    std::promise<R> done;
  };
  // On the heap because the callback owns the job and deletes it; the future is taken before the
  // hand-over, since the job may be gone right after it.
  auto* job = new Job{std::move(task), {}};
  auto future = job->done.get_future();
  g_main_context_invoke(
      nullptr,
      [](gpointer data) -> gboolean {
        auto* j = static_cast<Job*>(data);
        j->done.set_value(j->task());
        delete j;
        return G_SOURCE_REMOVE;
      },
      job);
  return future.get();
}

// TRUE keeps the window open and leaves the decision to the page, which closes it for good with a
// destroy request. An empty listener set counts as no listener, because remove_listener leaves the
// emptied set in the map.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  auto it = entry->listeners.find(kCloseRequestedEvent);
  if (it == entry->listeners.end() || it->second.empty()) return FALSE;
  entry->app->emit_to(*entry, kCloseRequestedEvent, nullptr);
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  entry->app->on_window_destroyed(entry);
}

// Our pages stay on our own origin: anything else (a dropped file, a remote link) is not opened
// in the window.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Requests for a new window are dropped whatever their target, our own pages included.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Other decisions, such as those about a response, get WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing address becomes an empty target, which matches neither allowed form and is refused.
  std::string_view target = uri ? uri : "";
  if (target.starts_with(kOrigin) || target == "about:blank") return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

WindowEntry::~WindowEntry() {
  // Releases the reference held while a drag is remembered.
  if (drag) g_object_unref(drag);
}

// Members are initialised in the order the class declares them, so context_ is filled before
// assets_ reads from it. The parameter has been moved from by then, which is why assets_ uses the
// member.
GtkApp::GtkApp(AppContext context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      notifications_(desktop_notifications()),
      assets_(context_.assets.entries),
      arguments_(read_process_arguments()) {
  // Must be settled before create_web_context and create_window, which both read automation_.
  for (const auto& argument : arguments_) {
    if (argument == "--automation") automation_ = true;
  }
}

GtkApp::~GtkApp() {
  if (web_context_) g_object_unref(web_context_);
}

Result<std::filesystem::path> GtkApp::app_data_dir() const {
  return data_folder_for(context_.config.identifier);
}

Result<void> GtkApp::create_web_context() {
  WebKitWebsiteDataManager* data_manager = nullptr;
  auto folder = app_data_dir();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (folder) {
    // Site data and cache live side by side under "webview" in the application's data folder.
    std::string data_dir = (*folder / "webview" / "data").string();
    std::string cache_dir = (*folder / "webview" / "cache").string();
    data_manager = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                                   cache_dir.c_str(), nullptr);
  } else {
    // Without a data folder the pages still work, but their storage lives in memory and is lost at
    // exit.
    data_manager = webkit_website_data_manager_new_ephemeral();
  }
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(data_manager);
  if (!web_context_) return make_error("the web view context could not be created");
  // The handler gets a bare this pointer and no destroy function, so the application must outlive
  // the requests served through this context.
  webkit_web_context_register_uri_scheme(web_context_, kScheme, on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  // Pages of a custom scheme count as a secure context only when it is registered so; the next
  // call lets cross-origin requests to the scheme take part in CORS checks.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  return {};
}

// Needs create_web_context to have run, since the view is built on web_context_. Signal handlers
// receive the entry's raw address; that stays valid when the entry moves into windows_, because
// only the owning pointer moves.
Result<void> GtkApp::create_window(const WindowSettings& settings) {
  auto entry = std::make_unique<WindowEntry>();
  entry->app = this;
  entry->label = settings.label;
  entry->content = webkit_user_content_manager_new();
  // Injected before the page's own scripts run, and into the top frame only, so embedded frames do
  // not receive it.
  WebKitUserScript* script = webkit_user_script_new(bootstrap_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(entry->content, script);
  webkit_user_script_unref(script);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(entry->content, "varek", nullptr)) {
    return make_error("the page bridge could not be registered");
  }
  // The part after "::" must equal the handler name registered above, or no message arrives here.
  g_signal_connect(entry->content, "script-message-with-reply-received::varek", G_CALLBACK(on_script_message),
                   entry.get());

  // The context, content manager and automation flag can be set only while the view is
  // constructed, hence g_object_new with properties.
  entry->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                             entry->content, "is-controlled-by-automation", automation_, nullptr));
  WebKitSettings* view_settings = webkit_web_view_get_settings(entry->view);
  webkit_settings_set_enable_developer_extras(view_settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(view_settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(view_settings, FALSE);
  g_signal_connect(entry->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  connect_file_drops(entry->view, entry.get());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  entry->window = window;
  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(settings.width), static_cast<int>(settings.height));
  GdkGeometry geometry{};
  int hints = 0;
  // One given limit is enough to set the hint; the other side falls back to no limit. A min_width
  // of 400 alone gives a minimum of 400 by 0, and a max_width of 800 alone gives a maximum of 800
  // by G_MAXSHORT.
  if (settings.min_width || settings.min_height) {
    geometry.min_width = static_cast<int>(settings.min_width.value_or(0));
    geometry.min_height = static_cast<int>(settings.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (settings.max_width || settings.max_height) {
    geometry.max_width = static_cast<int>(settings.max_width.value_or(G_MAXSHORT));
    geometry.max_height = static_cast<int>(settings.max_height.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  gtk_window_set_resizable(GTK_WINDOW(window), settings.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window), settings.decorations);
  gtk_window_set_keep_above(GTK_WINDOW(window), settings.always_on_top);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), settings.skip_taskbar);
  gtk_window_set_deletable(GTK_WINDOW(window), settings.closable);
  // A position is used only when both coordinates are given; one alone is ignored.
  if (settings.x && settings.y) gtk_window_move(GTK_WINDOW(window), static_cast<int>(*settings.x), static_cast<int>(*settings.y));
  if (settings.center) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  if (settings.maximized) gtk_window_maximize(GTK_WINDOW(window));
  if (settings.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window));
  if (context_.default_window_icon && context_.default_window_icon->width > 0) {
    const auto& icon = *context_.default_window_icon;
    // The pixbuf borrows the pixels instead of copying them; they belong to context_, so that icon
    // must not be changed or freed while a window uses it. Rows are packed RGBA, 4 bytes a pixel:
    // 32 pixels wide means a stride of 128.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                 static_cast<int>(icon.width * 4), nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
    g_object_unref(pixbuf);
  }
  // The window takes ownership of the view here, so destroying the window also destroys the view.
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(entry->view));
  // Showing a window does not show its children, so the view is shown on its own, even when the
  // window stays hidden for now.
  gtk_widget_show(GTK_WIDGET(entry->view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), entry.get());
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), entry.get());

  std::string url = settings.url;
  if (url.find("://") == std::string::npos) url = std::string(kOrigin) + (url.starts_with("/") ? url.substr(1) : url);
  webkit_web_view_load_uri(entry->view, url.c_str());
  if (settings.visible) gtk_widget_show(window);
  // From here window() and the other lookups can find the entry.
  windows_.push_back(std::move(entry));
  return {};
}

void GtkApp::run_loop() {
  running_ = true;
  // With no window left, for instance after the setup hook destroyed the only one, nothing would
  // ever quit the loop, so it is not entered.
  if (!windows_.empty()) gtk_main();
  running_ = false;
}

void GtkApp::end_for_restart() {
  // An ordinary exit ends here and leaves cleanup to the destructors.
  if (!restart_pending()) return;
  // Nothing of this run may remain when the next one starts: no window, no open data, no claim.
  while (!windows_.empty()) gtk_widget_destroy(windows_.back()->window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  // Comes after the loops above: each destroy takes its entry out of windows_ through
  // on_window_destroyed, and draining the events runs the idle callbacks that free the entries.
  states_.clear();
  // Has to precede the restart, or the new process would find this one still holding the claim.
  release_instance();
  run_pending_restart();
}

void GtkApp::on_window_destroyed(WindowEntry* entry) {
  // Grants are matched by view pointer, so this must happen before entry->view is cleared.
  std::erase_if(drop_grants_, [entry](const auto& grant) { return grant.second.view == entry->view; });
  // Code that still holds the entry until it is freed sees null pointers and skips the dead
  // widgets, as emit_to does.
  entry->window = nullptr;
  entry->view = nullptr;
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->get() == entry) {
      // The entry is still the signal's user data; free it once the handlers have run.
      g_object_unref(entry->content);
      g_idle_add([](gpointer p) -> gboolean { delete static_cast<WindowEntry*>(p); return G_SOURCE_REMOVE; },
                 it->release());
      // release() has left an empty pointer in this slot, so erasing it does not free the entry a
      // second time.
      windows_.erase(it);
      break;
    }
  }
  // Closing the last window ends the program. The running_ test covers windows destroyed outside
  // the loop, in the setup hook or in end_for_restart, when there is no loop to quit.
  if (windows_.empty() && running_) gtk_main_quit();
}

// The pointer is borrowed: windows_ owns the entry, and it is freed soon after its window is
// destroyed. The lookup takes no lock, so other threads must come through on_window_thread.
WindowEntry* GtkApp::window(std::string_view label) const {
  for (const auto& entry : windows_) {
    if (entry->label == label) return entry.get();
  }
  return nullptr;
}

WindowEntry* GtkApp::window_of_view(WebKitWebView* view) const {
  for (const auto& entry : windows_) {
    if (entry->view == view) return entry.get();
  }
  return nullptr;
}

bool GtkApp::has_window(std::string_view label) const {
  // Capturing by reference works because the caller waits until the task has finished.
  return on_window_thread([&] { return window(label) != nullptr; });
}

// Callers check entry.window first. Destroying skips "delete-event", so the page gets no close
// request and cannot hold the window back; on_window_destroyed has already run when the call
// returns.
Result<void> GtkApp::apply(WindowEntry& entry, WindowRequest request) {
  GtkWindow* window = GTK_WINDOW(entry.window);
  switch (request) {
    case WindowRequest::show: gtk_widget_show(entry.window); break;
    case WindowRequest::unminimize: gtk_window_deiconify(window); break;
    case WindowRequest::set_focus: gtk_window_present(window); break;
    case WindowRequest::hide: gtk_widget_hide(entry.window); break;
    case WindowRequest::destroy: gtk_widget_destroy(entry.window); break;
  }
  return {};
}

void GtkApp::bring_forward(std::string_view label) {
  WindowEntry* entry = window(label);
  if (!entry || !entry->window) return;
  // The order counts: a hidden or minimized window has to be visible before it can take the focus.
  for (WindowRequest request : {WindowRequest::show, WindowRequest::unminimize, WindowRequest::set_focus}) {
    (void)apply(*entry, request);
  }
}

Result<void> GtkApp::window_request(std::string_view label, WindowRequest request) {
  std::string name(label);
  return on_window_thread([this, name, request]() -> Result<void> {
    WindowEntry* entry = window(name);
    if (!entry || !entry->window) return make_error("window not found");
    return apply(*entry, request);
  });
}

// Event "saved" with payload {"id":7} runs
// window.__VAREK__&&window.__VAREK__.__dispatch("saved",{"id":7}). The guard makes it a no-op on a
// page without the bridge. Invalid UTF-8 in the payload is replaced instead of throwing, and no
// callback is passed, so script errors go unreported.
void GtkApp::emit_to(WindowEntry& entry, const std::string& event, const nlohmann::json& payload) {
  if (!entry.view) return;
  std::string script = "window.__VAREK__&&window.__VAREK__.__dispatch(" + nlohmann::json(event).dump() + "," +
                       payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
  webkit_web_view_evaluate_javascript(entry.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

Result<void> GtkApp::emit(const std::string& event, const nlohmann::json& payload) {
  return on_window_thread([&]() -> Result<void> {
    // Broadcasts are refused outside the loop, so the setup hook gets this error; emit_to_window
    // makes no such check.
    if (!running_ || windows_.empty()) return make_error("the application is not running");
    // Sent to each window whether or not its page registered a listener for the event.
    for (const auto& entry : windows_) emit_to(*entry, event, payload);
    return {};
  });
}

Result<void> GtkApp::emit_to_window(std::string_view label, const std::string& event, const nlohmann::json& payload) {
  return on_window_thread([&]() -> Result<void> {
    WindowEntry* entry = window(label);
    if (!entry) return make_error("window not found");
    emit_to(*entry, event, payload);
    return {};
  });
}

Result<void> GtkApp::add_listener(std::string_view label, const std::string& event, long long handler) {
  WindowEntry* entry = window(label);
  if (!entry) return make_error("window not found");
  // Ids form a set, so registering the same one twice counts once and a single removal undoes it.
  entry->listeners[event].insert(handler);
  return {};
}

Result<void> GtkApp::remove_listener(std::string_view label, const std::string& event, long long handler) {
  WindowEntry* entry = window(label);
  if (!entry) return make_error("window not found");
  // Removing an unknown id or event is not an error.
  entry->listeners[event].erase(handler);
  return {};
}

// A GtkWindow pointer owned by GTK, or null for an unknown label; the caller must not free it.
void* GtkApp::native_window(std::string_view label) const {
  WindowEntry* entry = window(label);
  return entry && entry->window ? GTK_WINDOW(entry->window) : nullptr;
}

void GtkApp::post_to_window_thread(std::function<void()> task) { post_to_main_loop(std::move(task)); }

void GtkApp::dispatch(const std::string& label, const Invocation& call, std::shared_ptr<Responder> responder) {
  const std::string& name = call.name;
  if (name.starts_with("plugin:")) {
    // With no access rules configured, plugin calls are refused outright.
    if (!context_.access) {
      responder->reject("Command " + name + " not allowed by ACL");
      return;
    }
    // The page that calls: only our own pages may reach the plugins.
    std::string page_url;
    if (const WindowEntry* entry = window(label); entry && entry->view) {
      if (const gchar* uri = webkit_web_view_get_uri(entry->view)) page_url = uri;
    }
    // The check sees the full name, "plugin:" prefix included, and an empty address when the
    // window or its page is gone.
    if (auto allowed = context_.access->check(label, page_url, name); !allowed) {
      responder->reject(allowed.error_text());
      return;
    }
    // Seven is the length of "plugin:". From "plugin:window|show" this leaves "window|show", split
    // at the bar into plugin "window" and command "show". Without a bar the call is refused as not
    // found.
    std::string rest = name.substr(7);
    auto bar = rest.find('|');
    if (bar != std::string::npos) {
      std::string plugin_name = rest.substr(0, bar);
      std::string command = rest.substr(bar + 1);
      // Several plugins may share a name (each adding commands of its own).
      for (const auto& plugin : plugins_) {
        // A plugin returns false for a command it does not know, which passes the call on to the
        // next one of that name.
        if (plugin->name() == plugin_name && plugin->handle(handle(), label, command, call, responder)) return;
      }
    }
    responder->reject("Command " + name + " not found");
    return;
  }
  bool handled = false;
  if (handler_) {
    // An exception from the handler becomes a rejection, so it does not travel up into the event
    // loop and the page still gets an answer.
    try {
      handled = handler_(handle(), call, responder);
    } catch (const std::exception& e) {
      responder->reject(e.what());
      return;
    }
  }
  // A handler that returns false must not have answered, since the call is rejected here.
  if (!handled) responder->reject("Command " + name + " not found");
}

// Plugins added here come after the built-in ones in run(), so for a shared name the built-in
// plugin is asked first.
Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

// One hook is kept; a second call replaces the first.
Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::failure_notice(FailureNoticeHook hook) {
  failure_notice_ = std::move(hook);
  return *this;
}

namespace {

// The standard error line first, so that it is there while the dialog waits for the user.
[[noreturn]] void fail_at_start(const std::string& line, const Error& error, const FailureNoticeHook& hook) {
  // Flushed at once, because the dialog may keep the process waiting for long.
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  // A second start meanwhile must not bring forward the window of a program that is ending.
  running_app.reset();
  if (hook) {
    // The hook may return nothing, in which case no dialog appears.
    if (auto notice = hook(error)) show_failure_notice(*notice);
  }
  // Exits without unwinding run(), so the application object held there is not destroyed.
  std::exit(101);
}

}  // namespace

// Routes wait here until run() moves them into the application.
Builder& Builder::scheme_route(std::string prefix, SchemeRoute route) {
  routes_.emplace_back(std::move(prefix), std::move(route));
  return *this;
}

Result<void> Builder::run(AppContext context) {
  // A start that only asks for the version ends here, before it claims the instance or needs a
  // display.
  if (auto answered = answer_version(context, read_process_arguments())) return *answered;
  keep_start_report_private();
  // Before anything opens the data folder: a later start only brings the running program forward.
  if (auto folder = data_folder_for(context.config.identifier)) {
    // The callback holds the application weakly: a later start that arrives before the application
    // exists, or after a failed start, finds nothing and does nothing.
    InstanceClaim claim = claim_instance(context.config.identifier, *folder, [] {
      if (auto app = running_app.lock()) app->bring_forward("main");
    });
    if (claim == InstanceClaim::taken) {
      std::fprintf(stderr, "Another process already runs on %s\n", folder->c_str());
      std::fflush(stderr);
    }
    // Ending because another process holds the claim counts as success for the caller.
    if (claim != InstanceClaim::first) return {};
  }
  // WM_CLASS and the Wayland app id: the desktop entry's name, so panels show its icon and name.
  const std::string& id = context.config.identifier;
  if (!id.empty()) g_set_prgname(id.c_str());
  choose_rendering_mode();
  if (!gtk_init_check(nullptr, nullptr)) return make_error("failed to initialize GTK: cannot open display");
  if (!id.empty()) gdk_set_program_class(id.c_str());  // after init, which capitalises the name
  // Must be set before plugins or the setup hook run, as on_window_thread relies on it.
  window_thread_id = std::this_thread::get_id();
  std::vector<std::unique_ptr<Plugin>> plugins;
  plugins.push_back(window_plugin());
  plugins.push_back(event_plugin());
  plugins.push_back(app_plugin());
  plugins.push_back(resources_plugin());
  for (auto& p : tray_plugins()) plugins.push_back(std::move(p));
  for (auto& p : plugins_) plugins.push_back(std::move(p));
  plugins_.clear();
  // Copied before the context is moved into the application below.
  std::vector<WindowSettings> windows = context.config.window_settings;
  // Shared ownership is required, since handle() calls shared_from_this().
  auto app = std::make_shared<GtkApp>(std::move(context), std::move(plugins), std::move(handler_));
  running_app = app;
  // Added before any window exists, because a window starts loading its page as soon as it is
  // created.
  for (auto& [prefix, route] : routes_) app->add_scheme_route(std::move(prefix), std::move(route));
  routes_.clear();
  // This failure goes back to the caller, while a failed window or setup hook ends the process
  // through fail_at_start.
  if (auto created = app->create_web_context(); !created) return created;
  for (const auto& settings : windows) {
    // Such windows are configured but not opened at start.
    if (!settings.create) continue;
    if (auto created = app->create_window(settings); !created) {
      fail_at_start("Failed to setup app: " + created.error_text(), created.error(), failure_notice_);
    }
  }
  // Runs with the windows already created but the loop not yet started; window requests made on
  // this thread take effect directly.
  if (setup_) {
    AppHandle handle = app->handle();
    auto done = setup_(handle);
    if (!done) {
      fail_at_start("Failed to setup app: error encountered during setup hook: " + done.error_text(), done.error(),
                    failure_notice_);
    }
  }
  report_started();
  app->run_loop();
  // Does nothing unless a restart was asked for.
  app->end_for_restart();
  return {};
}

}  // namespace varek::framework
