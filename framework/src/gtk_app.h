// The GTK application behind AppHandle: windows with their web views, the asset scheme, the page
// bridge and the routing of calls to plugins and the command handler.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "varek/framework/app.h"
#include "varek/framework/assets.h"

namespace varek::framework {

class GtkApp;

// A local file the user dropped on a window.
struct DroppedFile {
  std::string path;
  std::string name;
  std::string type;
  long long last_modified = 0;  // milliseconds since the epoch
};

// What the host knows of the drag over a window: an outside drag offering a URI list is the host's
// until its list turns out to hold no local files; then the view handles it as usual.
enum class DragOwner { view, pending, host };

struct WindowEntry {
  ~WindowEntry();

  GtkApp* app = nullptr;
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* content = nullptr;
  // Event name to the listener ids the page registered through the event plugin.
  std::map<std::string, std::set<long long>> listeners;
  GdkDragContext* drag = nullptr;  // referenced while remembered, so a new drag is never mistaken for it
  DragOwner drag_owner = DragOwner::view;
  std::vector<DroppedFile> drag_files;
  bool drop_waiting = false;  // dropped before its URI list arrived
  int drop_x = 0, drop_y = 0;
  guint drop_time = 0;
};

class GtkApp : public AppServices, public std::enable_shared_from_this<GtkApp> {
public:
  GtkApp(AppContext context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler);
  ~GtkApp() override;

  Result<std::filesystem::path> app_data_dir() const override;
  const AppContext& context() const override { return context_; }
  StateRegistry& states() override { return states_; }
  std::vector<std::string> process_arguments() const override { return arguments_; }
  bool has_window(std::string_view label) const override;
  Result<void> window_request(std::string_view label, WindowRequest request) override;
  Result<void> emit(const std::string& event, const nlohmann::json& payload) override;
  Result<void> emit_to_window(std::string_view label, const std::string& event, const nlohmann::json& payload) override;
  Result<void> add_listener(std::string_view label, const std::string& event, long long handler) override;
  Result<void> remove_listener(std::string_view label, const std::string& event, long long handler) override;
  void* native_window(std::string_view label) const override;
  ChosenPaths& save_grants() override { return grants_; }
  ChosenPaths& open_grants() override { return open_grants_; }
  void post_to_window_thread(std::function<void()> task) override;
  Notifications& notifications() override { return *notifications_; }
  const AssetTable& assets() const { return assets_; }

  Result<void> create_web_context();
  Result<void> create_window(const WindowSettings& settings);
  void run_loop();
  // After the loop: a restart asked for runs once the windows and the registered state are gone.
  void end_for_restart();

  WindowEntry* window(std::string_view label) const;
  WindowEntry* window_of_view(WebKitWebView* view) const;
  AppHandle handle() { return AppHandle(shared_from_this()); }
  // Routes one call of a page: "plugin:" names through the access check to a plugin, the rest to
  // the command handler; unknown names are refused with "Command NAME not found".
  void dispatch(const std::string& label, const Invocation& call, std::shared_ptr<Responder> responder);
  void emit_to(WindowEntry& entry, const std::string& event, const nlohmann::json& payload);

  void serve_scheme(WebKitURISchemeRequest* request);
  void add_scheme_route(std::string prefix, SchemeRoute route) { routes_.emplace_back(std::move(prefix), std::move(route)); }
  // Hands dropped files to the page of a window as an ordinary drop at (x, y) of the view.
  void deliver_drop(WindowEntry& entry, const std::vector<DroppedFile>& files, int x, int y);
  void on_window_destroyed(WindowEntry* entry);
  // Shows, unminimizes and focuses a window (a later start of the program asks for it).
  void bring_forward(std::string_view label);

private:
  Result<void> apply(WindowEntry& entry, WindowRequest request);
  void serve_ipc(WebKitURISchemeRequest* request);
  void serve_asset(WebKitURISchemeRequest* request);
  void serve_dropped_file(WebKitURISchemeRequest* request, std::string_view token);

  // A dropped file the page may fetch once, under an unguessable token, for a short time.
  struct DropGrant {
    std::string path;
    std::string type;
    WebKitWebView* view = nullptr;
    gint64 expires = 0;  // monotonic microseconds
  };

  AppContext context_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  StateRegistry states_;
  ChosenPaths grants_;
  ChosenPaths open_grants_;
  std::unique_ptr<Notifications> notifications_;
  AssetTable assets_;
  std::vector<std::string> arguments_;
  bool automation_ = false;
  bool running_ = false;
  WebKitWebContext* web_context_ = nullptr;
  std::vector<std::unique_ptr<WindowEntry>> windows_;
  std::map<std::string, DropGrant> drop_grants_;
  std::vector<std::pair<std::string, SchemeRoute>> routes_;
};

}  // namespace varek::framework
