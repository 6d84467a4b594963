// The application handle: a cheap copy that reaches the framework's services (data folder,
// registered state, windows by label, events, configuration) and may be used from any thread.
// AppServices is the whole of what plugins and commands see of the platform's application.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/framework/app_context.h"
#include "varek/framework/app_paths.h"
#include "varek/framework/chosen_paths.h"
#include "varek/framework/notifications.h"
#include "varek/framework/result.h"
#include "varek/framework/state_registry.h"

namespace varek::framework {

enum class WindowRequest { show, unminimize, set_focus, hide, destroy };

// What a running application offers; the GTK application implements it, tests use fakes.
class AppServices {
public:
  virtual ~AppServices() = default;
  virtual Result<std::filesystem::path> app_data_dir() const = 0;
  // What the application was started with: configuration, package facts, packed assets, icon.
  virtual const AppContext& context() const = 0;
  virtual StateRegistry& states() = 0;
  virtual std::vector<std::string> process_arguments() const = 0;
  virtual bool has_window(std::string_view label) const = 0;
  // Applied on the window thread; posted there (and waited for) from any other thread.
  virtual Result<void> window_request(std::string_view label, WindowRequest request) = 0;
  virtual Result<void> emit(const std::string& event, const nlohmann::json& payload) = 0;
  // The same for the page of one window alone; "window not found" without it.
  virtual Result<void> emit_to_window(std::string_view label, const std::string& event,
                                      const nlohmann::json& payload) = 0;
  // The page's own listeners of a window, by event name and handler id (window thread only).
  virtual Result<void> add_listener(std::string_view label, const std::string& event, long long handler) = 0;
  virtual Result<void> remove_listener(std::string_view label, const std::string& event, long long handler) = 0;
  // The platform's top-level window of a label (a GtkWindow here), the parent of a dialog; null
  // without one.
  virtual void* native_window(std::string_view label) const = 0;
  virtual ChosenPaths& save_grants() = 0;
  virtual ChosenPaths& open_grants() = 0;
  virtual Notifications& notifications() = 0;
  // Runs the task on the window thread after the tasks posted before it; returns at once. Work
  // done on another thread answers the page this way.
  virtual void post_to_window_thread(std::function<void()> task) = 0;
};

class Window;

class AppHandle : public AppPaths {
public:
  explicit AppHandle(std::shared_ptr<AppServices> services) : services_(std::move(services)) {}

  Result<std::filesystem::path> app_data_dir() const override { return services_->app_data_dir(); }

  template <class T>
  bool manage(std::shared_ptr<T> value) const {
    return services_->states().manage<T>(std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    return services_->states().get<T>();
  }

  const AppContext& context() const { return services_->context(); }
  const std::string& identifier() const { return context().config.identifier; }
  const nlohmann::json& plugin_settings() const { return context().config.plugin_settings; }
  // The process arguments, the program path included.
  std::vector<std::string> process_arguments() const { return services_->process_arguments(); }
  std::optional<Window> get_window(std::string_view label) const;
  // Event names may hold only letters, digits, "-", "/", ":" and "_".
  Result<void> emit(const std::string& event, const nlohmann::json& payload) const;
  ChosenPaths& save_grants() const { return services_->save_grants(); }
  ChosenPaths& open_grants() const { return services_->open_grants(); }
  void post_to_window_thread(std::function<void()> task) const { services_->post_to_window_thread(std::move(task)); }
  Notifications& notifications() const { return services_->notifications(); }
  AppServices& services() const { return *services_; }
  // For what lives inside the application (a tray icon's events) and must not keep it alive.
  std::weak_ptr<AppServices> weak_services() const { return services_; }

private:
  std::shared_ptr<AppServices> services_;
};

// A web-view window by label; its requests go through the application handle.
class Window {
public:
  Window(std::shared_ptr<AppServices> services, std::string label)
      : services_(std::move(services)), label_(std::move(label)) {}
  const std::string& label() const { return label_; }
  Result<void> show() const { return services_->window_request(label_, WindowRequest::show); }
  Result<void> unminimize() const {
    return services_->window_request(label_, WindowRequest::unminimize);
  }
  Result<void> set_focus() const {
    return services_->window_request(label_, WindowRequest::set_focus);
  }
  Result<void> hide() const { return services_->window_request(label_, WindowRequest::hide); }
  Result<void> destroy() const { return services_->window_request(label_, WindowRequest::destroy); }

private:
  std::shared_ptr<AppServices> services_;
  std::string label_;
};

bool is_valid_event_name(std::string_view name);

// $XDG_DATA_HOME (or $HOME/.local/share) joined with the identifier; "unknown path" when neither
// variable gives an absolute folder.
Result<std::filesystem::path> data_folder_for(const std::string& identifier, const char* xdg_data_home,
                                              const char* home);
// The same, read from this process's environment.
Result<std::filesystem::path> data_folder_for(const std::string& identifier);

}  // namespace varek::framework
