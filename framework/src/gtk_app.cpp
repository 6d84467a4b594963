// The GTK and WebKitGTK application: creates the configured windows, serves the packed assets on
// our own scheme, carries the page's calls (script messages with reply; raw POST bodies for bytes)
// and runs the event loop.
#include "gtk_app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <thread>

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include "bootstrap_script.h"
#include "desktop_notifications.h"
#include "tray_plugins.h"
#include "varek/framework/bridge_reader.h"
#include "varek/framework/json_text.h"

namespace varek::framework {
namespace {

constexpr const char* kScheme = "varek";
constexpr const char* kOrigin = "varek://localhost/";

std::vector<std::string> read_process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The window thread is the one that initialised GTK (the loop may not be running yet, as during
// the setup hook).
std::thread::id window_thread_id;

bool on_main_thread() { return std::this_thread::get_id() == window_thread_id; }

// Runs a task on the window thread and waits for its result; directly when already there.
template <class F>
auto on_window_thread(F task) -> decltype(task()) {
  if (on_main_thread()) return task();
  using R = decltype(task());
  struct Job {
    F task;
    std::promise<R> done;
  };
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

GBytes* bytes_from(std::string text) {
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
                                    owned);
}

GBytes* bytes_from(Bytes data) {
  auto* owned = new Bytes(std::move(data));
  return g_bytes_new_with_free_func(owned->data(), owned->size(), [](gpointer p) { delete static_cast<Bytes*>(p); },
                                    owned);
}

void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type, GBytes* body,
                    const std::vector<std::pair<std::string, std::string>>& headers = {}) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), soup_status_get_phrase(status));
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", content_type.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

// Answers exactly once; later answers are dropped.
class OnceResponder : public Responder {
public:
  void resolve(const nlohmann::json& value) final {
    if (take()) ok(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  void resolve_bytes(Bytes bytes) final {
    if (take()) ok_bytes(std::move(bytes));
  }
  void reject(const std::string& error) final {
    if (take()) failed(error);
  }

protected:
  virtual void ok(std::string json_text) = 0;
  virtual void ok_bytes(Bytes bytes) { ok(bytes_to_json_array(bytes)); }
  virtual void failed(const std::string& error) = 0;

private:
  bool take() {
    if (answered_) return false;
    answered_ = true;
    return true;
  }
  bool answered_ = false;
};

class MessageResponder : public OnceResponder {
public:
  MessageResponder(WebKitScriptMessageReply* reply, JSCContext* context, bool bytes_result)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        bytes_result_(bytes_result) {}
  ~MessageResponder() override {
    if (!sent_) failed("the call was dropped without an answer");
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

protected:
  void ok(std::string json_text) override { send_text("1" + json_text); }
  void failed(const std::string& error) override { send_text("0" + error); }
  // A raw byte result travels as Base64 text, which the page decodes natively.
  void ok_bytes(Bytes bytes) override {
    if (!bytes_result_) return ok(bytes_to_json_array(bytes));
    send_text("2" + base64_encode(bytes));
  }

private:
  // From bytes, so that a long text stays 8-bit inside the engine instead of turning into UTF-16.
  void send_text(const std::string& text) {
    GBytes* body = g_bytes_new_static(text.data(), text.size());
    send(jsc_value_new_string_from_bytes(context_, body));
    g_bytes_unref(body);
  }
  void send(JSCValue* value) {
    if (!sent_) {
      sent_ = true;
      webkit_script_message_reply_return_value(reply_, value);
    }
    g_object_unref(value);
  }
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool bytes_result_;
  bool sent_ = false;
};

class SchemeResponder : public OnceResponder {
public:
  SchemeResponder(WebKitURISchemeRequest* request, bool bytes_result)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))), bytes_result_(bytes_result) {}
  ~SchemeResponder() override {
    if (!sent_) failed("the call was dropped without an answer");
    g_object_unref(request_);
  }

protected:
  void ok(std::string json_text) override { send(200, "application/json", bytes_from(std::move(json_text))); }
  void ok_bytes(Bytes bytes) override {
    if (bytes_result_) {
      send(200, "application/octet-stream", bytes_from(std::move(bytes)));
    } else {
      ok(bytes_to_json_array(bytes));
    }
  }
  void failed(const std::string& error) override { send(400, "text/plain;charset=utf-8", bytes_from(error)); }

private:
  void send(int status, const char* type, GBytes* body) {
    if (sent_) {
      g_bytes_unref(body);
      return;
    }
    sent_ = true;
    finish_request(request_, status, type, body, {{"Cache-Control", "no-store"}});
  }
  WebKitURISchemeRequest* request_;
  bool bytes_result_;
  bool sent_ = false;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  if (!jsc_value_is_string(value)) {
    std::make_shared<MessageResponder>(reply, jsc_value_get_context(value), false)
        ->reject("malformed IPC message: not a string");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  auto call = read_call_message(text);
  g_free(text);
  auto responder = std::make_shared<MessageResponder>(reply, jsc_value_get_context(value), call && call->bytes_result);
  if (!call) {
    responder->reject(call.error_text());
    return TRUE;
  }
  // A document's first message, on the same channel as its later ones: the new document starts with
  // no listeners, since a stale close-request hook of the page before it could never be answered.
  // (The load-committed signal can arrive after the new page has registered its listeners.)
  if (call->name == "__varek_page_start") {
    entry->listeners.clear();
    responder->resolve(nullptr);
    return TRUE;
  }
  entry->app->dispatch(entry->label, *call, responder);
  return TRUE;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  static_cast<GtkApp*>(data)->serve_scheme(request);
}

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
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string_view target = uri ? uri : "";
  if (target.starts_with(kOrigin) || target == "about:blank") return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// File drops from outside: the view would hand the page only a URI list, no files. The host takes
// such a drag over (its motion, data, leave and drop never reach the view), reads the list itself
// and gives the page the files as an ordinary drop. Drags without local files stay the view's.
GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_uri_list(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
  }
  return false;
}

void forget_drag(WindowEntry& entry) {
  if (entry.drag) g_object_unref(entry.drag);
  entry.drag = nullptr;
  entry.drag_owner = DragOwner::view;
  entry.drag_files.clear();
  entry.drop_waiting = false;
}

std::string dropped_file_type(const std::string& name) {
  static const std::pair<std::string_view, std::string_view> books[] = {
      {".epub", "application/epub+zip"},
      {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {".md", "text/markdown"},
  };
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [extension, type] : books) {
    if (lower.ends_with(extension)) return std::string(type);
  }
  std::string type = mime_type_for(lower);
  return type == "application/octet-stream" ? std::string() : type;
}

// The regular, readable local files of a URI list; other URIs (remote, folders) are left out.
std::vector<DroppedFile> local_files(GtkSelectionData* data) {
  std::vector<DroppedFile> files;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*uri, &host, nullptr);
    bool local = path && (!host || std::string_view(host) == "localhost");
    GStatBuf info;
    if (local && g_stat(path, &info) == 0 && S_ISREG(info.st_mode) && g_access(path, R_OK) == 0) {
      gchar* base = g_path_get_basename(path);
      DroppedFile file{path, base, dropped_file_type(base),
                       static_cast<long long>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000};
      g_free(base);
      files.push_back(std::move(file));
    }
    g_free(path);
    g_free(host);
  }
  g_strfreev(uris);
  return files;
}

void drop_files(WindowEntry& entry, GdkDragContext* context, int x, int y, guint time) {
  gtk_drag_finish(context, TRUE, FALSE, time);
  std::vector<DroppedFile> files = std::move(entry.drag_files);
  forget_drag(entry);
  entry.app->deliver_drop(entry, files, x, y);
}

// Whether the host has this drag; a new outside drag offering a URI list is asked for it.
bool host_drag(WindowEntry& entry, GtkWidget* view, GdkDragContext* context, guint time) {
  if (entry.drag == context) return entry.drag_owner != DragOwner::view;
  if (gtk_drag_get_source_widget(context) || !offers_uri_list(context)) return false;
  forget_drag(entry);
  entry.drag = GDK_DRAG_CONTEXT(g_object_ref(context));
  entry.drag_owner = DragOwner::pending;
  gtk_drag_get_data(view, context, uri_list_atom(), time);
  return true;
}

gboolean on_drag_motion(GtkWidget* view, GdkDragContext* context, gint, gint, guint time, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  if (!host_drag(*entry, view, context, time)) return FALSE;
  // While the list is on its way the answer waits for it.
  if (entry->drag_owner == DragOwner::host) gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                           guint time, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  if (entry->drag != context || entry->drag_owner != DragOwner::pending) return;
  if (gtk_selection_data_get_target(selection) != uri_list_atom()) return;
  g_signal_stop_emission_by_name(view, "drag-data-received");
  entry->drag_files = local_files(selection);
  if (entry->drag_files.empty()) {
    bool dropped = entry->drop_waiting;
    entry->drag_owner = DragOwner::view;
    entry->drag_files.clear();
    if (dropped) {
      gtk_drag_finish(context, FALSE, FALSE, time);
      forget_drag(*entry);
    } else {
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    }
    return;
  }
  entry->drag_owner = DragOwner::host;
  if (entry->drop_waiting) {
    drop_files(*entry, context, entry->drop_x, entry->drop_y, entry->drop_time);
  } else {
    gdk_drag_status(context, GDK_ACTION_COPY, time);
  }
}

void on_drag_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  // GTK leaves before it drops, so what the host knows of the drag stays until the next one.
  if (entry->drag == context && entry->drag_owner != DragOwner::view) g_signal_stop_emission_by_name(view, "drag-leave");
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  if (entry->drag != context || entry->drag_owner == DragOwner::view) return FALSE;
  if (entry->drag_owner == DragOwner::pending) {
    entry->drop_waiting = true;
    entry->drop_x = x;
    entry->drop_y = y;
    entry->drop_time = time;
    return TRUE;
  }
  drop_files(*entry, context, x, y, time);
  return TRUE;
}

std::string drop_token() {
  std::random_device device;
  std::string token;
  for (int i = 0; i < 8; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    token += part;
  }
  return token;
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* entry = static_cast<GtkApp*>(data)->window("main");
  return entry ? entry->view : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "varek-reader");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), data);
}

}  // namespace

WindowEntry::~WindowEntry() {
  if (drag) g_object_unref(drag);
}

GtkApp::GtkApp(AppContext context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      notifications_(desktop_notifications()),
      assets_(context_.assets.entries),
      arguments_(read_process_arguments()) {
  for (const auto& argument : arguments_) {
    if (argument == "--automation") automation_ = true;
  }
}

GtkApp::~GtkApp() {
  if (web_context_) g_object_unref(web_context_);
}

Result<std::filesystem::path> GtkApp::app_data_dir() const {
  return data_folder_for(context_.config.identifier, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

Result<void> GtkApp::create_web_context() {
  WebKitWebsiteDataManager* data_manager = nullptr;
  auto folder = app_data_dir();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (folder) {
    std::string data_dir = (*folder / "webview" / "data").string();
    std::string cache_dir = (*folder / "webview" / "cache").string();
    data_manager = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                                   cache_dir.c_str(), nullptr);
  } else {
    data_manager = webkit_website_data_manager_new_ephemeral();
  }
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(data_manager);
  if (!web_context_) return make_error("the web view context could not be created");
  webkit_web_context_register_uri_scheme(web_context_, kScheme, on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  return {};
}

Result<void> GtkApp::create_window(const WindowSettings& settings) {
  auto entry = std::make_unique<WindowEntry>();
  entry->app = this;
  entry->label = settings.label;
  entry->content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(bootstrap_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(entry->content, script);
  webkit_user_script_unref(script);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(entry->content, "varek", nullptr)) {
    return make_error("the page bridge could not be registered");
  }
  g_signal_connect(entry->content, "script-message-with-reply-received::varek", G_CALLBACK(on_script_message),
                   entry.get());

  entry->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                             entry->content, "is-controlled-by-automation", automation_, nullptr));
  WebKitSettings* view_settings = webkit_web_view_get_settings(entry->view);
  webkit_settings_set_enable_developer_extras(view_settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(view_settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(view_settings, FALSE);
  g_signal_connect(entry->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  // Connected before the view's own handlers run, which come last in these signals.
  g_signal_connect(entry->view, "drag-motion", G_CALLBACK(on_drag_motion), entry.get());
  g_signal_connect(entry->view, "drag-data-received", G_CALLBACK(on_drag_data_received), entry.get());
  g_signal_connect(entry->view, "drag-leave", G_CALLBACK(on_drag_leave), entry.get());
  g_signal_connect(entry->view, "drag-drop", G_CALLBACK(on_drag_drop), entry.get());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  entry->window = window;
  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(settings.width), static_cast<int>(settings.height));
  GdkGeometry geometry{};
  int hints = 0;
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
  if (settings.x && settings.y) gtk_window_move(GTK_WINDOW(window), static_cast<int>(*settings.x), static_cast<int>(*settings.y));
  if (settings.center) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  if (settings.maximized) gtk_window_maximize(GTK_WINDOW(window));
  if (settings.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window));
  if (context_.default_window_icon && context_.default_window_icon->width > 0) {
    const auto& icon = *context_.default_window_icon;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                 static_cast<int>(icon.width * 4), nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
    g_object_unref(pixbuf);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(entry->view));
  gtk_widget_show(GTK_WIDGET(entry->view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), entry.get());
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), entry.get());

  std::string url = settings.url;
  if (url.find("://") == std::string::npos) url = std::string(kOrigin) + (url.starts_with("/") ? url.substr(1) : url);
  webkit_web_view_load_uri(entry->view, url.c_str());
  if (settings.visible) gtk_widget_show(window);
  windows_.push_back(std::move(entry));
  return {};
}

void GtkApp::run_loop() {
  running_ = true;
  if (!windows_.empty()) gtk_main();
  running_ = false;
}

void GtkApp::on_window_destroyed(WindowEntry* entry) {
  std::erase_if(drop_grants_, [entry](const auto& grant) { return grant.second.view == entry->view; });
  entry->window = nullptr;
  entry->view = nullptr;
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->get() == entry) {
      // The entry is still the signal's user data; free it once the handlers have run.
      g_object_unref(entry->content);
      g_idle_add([](gpointer p) -> gboolean { delete static_cast<WindowEntry*>(p); return G_SOURCE_REMOVE; },
                 it->release());
      windows_.erase(it);
      break;
    }
  }
  if (windows_.empty() && running_) gtk_main_quit();
}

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
  return on_window_thread([&] { return window(label) != nullptr; });
}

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

Result<void> GtkApp::window_request(std::string_view label, WindowRequest request) {
  std::string name(label);
  return on_window_thread([this, name, request]() -> Result<void> {
    WindowEntry* entry = window(name);
    if (!entry || !entry->window) return make_error("window not found");
    return apply(*entry, request);
  });
}

void GtkApp::emit_to(WindowEntry& entry, const std::string& event, const nlohmann::json& payload) {
  if (!entry.view) return;
  std::string script = "window.__VAREK__&&window.__VAREK__.__dispatch(" + nlohmann::json(event).dump() + "," +
                       payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
  webkit_web_view_evaluate_javascript(entry.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

Result<void> GtkApp::emit(const std::string& event, const nlohmann::json& payload) {
  return on_window_thread([&]() -> Result<void> {
    if (!running_ || windows_.empty()) return make_error("the application is not running");
    for (const auto& entry : windows_) emit_to(*entry, event, payload);
    return {};
  });
}

void GtkApp::dispatch(const std::string& label, const Invocation& call, std::shared_ptr<Responder> responder) {
  const std::string& name = call.name;
  if (name.starts_with("plugin:")) {
    if (!context_.access) {
      responder->reject("Command " + name + " not allowed by ACL");
      return;
    }
    // The page that calls: only our own pages may reach the plugins.
    std::string page_url;
    if (const WindowEntry* entry = window(label); entry && entry->view) {
      if (const gchar* uri = webkit_web_view_get_uri(entry->view)) page_url = uri;
    }
    if (auto allowed = context_.access->check(label, page_url, name); !allowed) {
      responder->reject(allowed.error_text());
      return;
    }
    std::string rest = name.substr(7);
    auto bar = rest.find('|');
    if (bar != std::string::npos) {
      std::string plugin_name = rest.substr(0, bar);
      std::string command = rest.substr(bar + 1);
      // Several plugins may share a name (each adding commands of its own).
      for (const auto& plugin : plugins_) {
        if (plugin->name() == plugin_name && plugin->handle(handle(), label, command, call, responder)) return;
      }
    }
    responder->reject("Command " + name + " not found");
    return;
  }
  bool handled = false;
  if (handler_) {
    try {
      handled = handler_(handle(), call, *responder);
    } catch (const std::exception& e) {
      responder->reject(e.what());
      return;
    }
  }
  if (!handled) responder->reject("Command " + name + " not found");
}

void GtkApp::serve_scheme(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (path && std::string_view(path) == kIpcPath) {
    if (method && std::string_view(method) == "POST") {
      serve_ipc(request);
    } else {
      finish_request(request, 405, "text/plain", bytes_from(std::string("method not allowed")));
    }
    return;
  }
  if (path && std::string_view(path).starts_with(kDropPath)) {
    serve_dropped_file(request, std::string_view(path).substr(std::string_view(kDropPath).size()));
    return;
  }
  serve_asset(request);
}

void GtkApp::deliver_drop(WindowEntry& entry, const std::vector<DroppedFile>& files, int x, int y) {
  if (!entry.view || files.empty()) return;
  gint64 now = g_get_monotonic_time();
  std::erase_if(drop_grants_, [now](const auto& grant) { return grant.second.expires < now; });
  nlohmann::json list = nlohmann::json::array();
  for (const auto& file : files) {
    std::string token = drop_token();
    drop_grants_[token] = DropGrant{file.path, file.type, entry.view, now + 60 * G_USEC_PER_SEC};
    list.push_back({{"url", std::string(kDropPath) + token},
                    {"name", file.name},
                    {"type", file.type},
                    {"lastModified", file.last_modified}});
  }
  // The view's coordinates are the page's at its zoom level.
  double zoom = webkit_web_view_get_zoom_level(entry.view);
  if (zoom <= 0) zoom = 1;
  std::string script = "window.__VAREK__&&window.__VAREK__.__drop(" + nlohmann::json(x / zoom).dump() + "," +
                       nlohmann::json(y / zoom).dump() + "," +
                       list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
  webkit_web_view_evaluate_javascript(entry.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// A dropped file goes to the view that it was dropped on, once; it streams from the disk.
void GtkApp::serve_dropped_file(WebKitURISchemeRequest* request, std::string_view token) {
  auto grant = drop_grants_.find(std::string(token));
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (grant == drop_grants_.end() || (method && std::string_view(method) != "GET")) {
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(std::string("Not Found")));
    return;
  }
  DropGrant taken = std::move(grant->second);
  drop_grants_.erase(grant);
  if (taken.expires < g_get_monotonic_time() || taken.view != webkit_uri_scheme_request_get_web_view(request)) {
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(std::string("Not Found")));
    return;
  }
  GFile* file = g_file_new_for_path(taken.path.c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  g_object_unref(file);
  GFileInfo* info = stream ? g_file_input_stream_query_info(stream, G_FILE_ATTRIBUTE_STANDARD_SIZE "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
                                                            nullptr, &error)
                           : nullptr;
  if (!info || g_file_info_get_file_type(info) != G_FILE_TYPE_REGULAR) {
    std::string reason = error ? error->message : "not a regular file";
    if (error) g_error_free(error);
    if (info) g_object_unref(info);
    if (stream) g_object_unref(stream);
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(reason));
    return;
  }
  goffset size = g_file_info_get_size(info);
  g_object_unref(info);
  std::string type = taken.type.empty() ? "application/octet-stream" : taken.type;
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), size);
  webkit_uri_scheme_response_set_status(response, 200, soup_status_get_phrase(200));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void GtkApp::serve_ipc(WebKitURISchemeRequest* request) {
  WindowEntry* entry = window_of_view(webkit_uri_scheme_request_get_web_view(request));
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* meta_header = headers ? soup_message_headers_get_one(headers, "X-Varek-Call") : nullptr;
  if (!entry || !meta_header) {
    finish_request(request, 400, "text/plain", bytes_from(std::string("malformed IPC call")));
    return;
  }
  auto parsed_meta = parse_json_text(percent_decode(meta_header));
  nlohmann::json meta = parsed_meta ? std::move(*parsed_meta) : nlohmann::json(nullptr);
  auto call = read_call_message(meta.dump());
  if (!call || !meta.is_object()) {
    finish_request(request, 400, "text/plain", bytes_from(std::string("malformed IPC call")));
    return;
  }
  auto responder = std::make_shared<SchemeResponder>(request, call->bytes_result);

  // The page states the parts' lengths: size the body once instead of growing it by copies.
  std::size_t expected = 0;
  if (auto raw = meta.find("raw"); raw != meta.end() && raw->is_array()) {
    for (const auto& part : *raw) {
      if (part.is_array() && part.size() == 2 && part[1].is_number_unsigned()) expected += part[1].get<std::size_t>();
    }
  }
  Bytes body;
  if (GInputStream* stream = webkit_uri_scheme_request_get_http_body(request)) {
    std::size_t used = 0;
    body.resize(std::max<std::size_t>(expected + 1, 1 << 16));
    for (;;) {
      if (used == body.size()) body.resize(body.size() * 2);
      GError* error = nullptr;
      gssize n = g_input_stream_read(stream, body.data() + used, body.size() - used, nullptr, &error);
      if (n < 0) {
        responder->reject(error ? error->message : "the request body could not be read");
        if (error) g_error_free(error);
        g_object_unref(stream);
        return;
      }
      if (n == 0) break;
      used += static_cast<std::size_t>(n);
    }
    body.resize(used);
    g_object_unref(stream);
  }

  if (meta.value("payload", false)) {
    call->bytes_payload = true;
    call->payload = std::move(body);
  } else if (auto raw = meta.find("raw"); raw != meta.end() && raw->is_array()) {
    std::size_t offset = 0;
    bool single = raw->size() == 1;
    for (const auto& part : *raw) {
      if (!part.is_array() || part.size() != 2 || !part[0].is_string() || !part[1].is_number_unsigned()) {
        responder->reject("malformed IPC call");
        return;
      }
      auto length = part[1].get<std::size_t>();
      if (offset + length > body.size()) {
        responder->reject("malformed IPC call: the body is shorter than its parts");
        return;
      }
      ByteArgument argument;
      if (single && length == body.size()) {
        argument.data = std::move(body);
      } else {
        argument.data.assign(body.begin() + static_cast<std::ptrdiff_t>(offset),
                             body.begin() + static_cast<std::ptrdiff_t>(offset + length));
      }
      offset += length;
      call->args.erase(part[0].get<std::string>());
      call->byte_arguments[part[0].get<std::string>()] = std::move(argument);
    }
  }
  dispatch(entry->label, *call, responder);
}

void GtkApp::serve_asset(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const PackedAsset* asset = assets_.resolve(path ? path : "/");
  if (!asset) {
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(std::string("Not Found")));
    return;
  }
  auto data = brotli_decompress(asset->brotli);
  if (!data) {
    finish_request(request, 500, "text/plain;charset=utf-8", bytes_from(data.error_text()));
    return;
  }
  std::string asset_path(asset->path);
  std::vector<std::pair<std::string, std::string>> headers = {{"Cache-Control", "no-cache"}};
  if (asset_path.ends_with(".html")) {
    std::string nonce = fresh_nonce();
    std::vector<std::string> hashes = context_.assets.global_script_hashes;
    if (auto page = context_.assets.page_script_hashes.find(asset_path); page != context_.assets.page_script_hashes.end()) {
      hashes.insert(hashes.end(), page->second.begin(), page->second.end());
    }
    if (!context_.config.content_security_policy.empty()) {
      headers.emplace_back("Content-Security-Policy",
                           policy_with_nonce(context_.config.content_security_policy, hashes, nonce));
    }
    std::string html = add_nonce_to_tags(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), nonce);
    finish_request(request, 200, mime_type_for(asset_path), bytes_from(std::move(html)), headers);
    return;
  }
  finish_request(request, 200, mime_type_for(asset_path), bytes_from(std::move(*data)), headers);
}

GtkWindow* native_window(const AppHandle& app, std::string_view label) {
  auto* gtk_app = dynamic_cast<GtkApp*>(&app.services());
  if (!gtk_app) return nullptr;
  WindowEntry* entry = gtk_app->window(label);
  return entry && entry->window ? GTK_WINDOW(entry->window) : nullptr;
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Result<void> Builder::run(AppContext context) {
  // WM_CLASS and the Wayland app id: the desktop entry's name, so panels show its icon and name.
  const std::string& id = context.config.identifier;
  if (!id.empty()) g_set_prgname(id.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return make_error("failed to initialize GTK: cannot open display");
  if (!id.empty()) gdk_set_program_class(id.c_str());  // after init, which capitalises the name
  window_thread_id = std::this_thread::get_id();
  std::vector<std::unique_ptr<Plugin>> plugins;
  plugins.push_back(window_plugin());
  plugins.push_back(event_plugin());
  plugins.push_back(app_plugin());
  plugins.push_back(resources_plugin());
  for (auto& p : tray_plugins()) plugins.push_back(std::move(p));
  for (auto& p : plugins_) plugins.push_back(std::move(p));
  plugins_.clear();
  std::vector<WindowSettings> windows = context.config.window_settings;
  auto app = std::make_shared<GtkApp>(std::move(context), std::move(plugins), std::move(handler_));
  if (auto created = app->create_web_context(); !created) return created;
  for (const auto& settings : windows) {
    if (!settings.create) continue;
    if (auto created = app->create_window(settings); !created) {
      std::fprintf(stderr, "Failed to setup app: %s\n", created.error_text().c_str());
      std::fflush(stderr);
      std::exit(101);
    }
  }
  if (setup_) {
    AppHandle handle = app->handle();
    auto done = setup_(handle);
    if (!done) {
      std::fprintf(stderr, "Failed to setup app: error encountered during setup hook: %s\n", done.error_text().c_str());
      std::fflush(stderr);
      std::exit(101);
    }
  }
  app->run_loop();
  return {};
}

}  // namespace varek::framework
