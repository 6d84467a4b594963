// A display-free stand-in for the framework's application: data folder, state, arguments, a
// window and event log, a notification server and the window thread's posted tasks; and a responder
// that records its one answer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "varek/framework/app_handle.h"
#include "varek/framework/invocation.h"

namespace varek::host::testing {

// A notification server that keeps what it was shown and gives ids as a server does: a new id, or
// the replaced one.
class FakeNotifications : public framework::Notifications {
public:
  void capabilities(framework::CapabilitiesReady ready) override {
    answer([this, ready = std::move(ready)] {
      if (!running) return ready(make_error("No notification server answers on the session bus: no owner"));
      ready(server_capabilities);
    });
  }
  void show(const framework::Notification& notification, framework::NotificationHandler on_click,
            framework::NotificationShown done) override {
    answer([this, notification, on_click = std::move(on_click), done = std::move(done)]() mutable {
      if (!running) return done(make_error("No notification server answers on the session bus: no owner"));
      shown.push_back(notification);
      std::uint32_t id = notification.replaces_id != 0 ? notification.replaces_id : ++last_id;
      handlers[id] = std::move(on_click);
      last_shown = id;
      done(id);
    });
  }
  // A server that is slow to answer: its answers wait until answer_held().
  void answer_held() {
    auto held = std::move(waiting);
    waiting.clear();
    for (auto& answer : held) answer();
  }
  // The user clicks the notification; false when it has no handler.
  bool click(std::uint32_t id) {
    auto it = handlers.find(id);
    if (it == handlers.end() || !it->second) return false;
    it->second();
    return true;
  }

  bool running = true;
  bool holding = false;
  std::vector<std::function<void()>> waiting;
  std::vector<std::string> server_capabilities = {"actions", "body"};
  std::vector<framework::Notification> shown;
  std::map<std::uint32_t, framework::NotificationHandler> handlers;
  std::uint32_t last_id = 0;
  std::uint32_t last_shown = 0;

private:
  void answer(std::function<void()> reply) {
    if (holding) return waiting.push_back(std::move(reply));
    reply();
  }
};

class FakeServices : public framework::AppServices {
public:
  FakeServices() { app_context.config.identifier = "org.varek.reader"; }
  Result<std::filesystem::path> app_data_dir() const override {
    if (data_dir.empty()) return make_error("unknown path");
    return data_dir;
  }
  const framework::AppContext& context() const override { return app_context; }
  framework::StateRegistry& states() override { return registry; }
  std::vector<std::string> process_arguments() const override { return arguments; }
  bool has_window(std::string_view label) const override { return with_main_window && label == "main"; }
  Result<void> window_request(std::string_view label, framework::WindowRequest request) override {
    requests.emplace_back(std::string(label), request);
    return {};
  }
  Result<void> emit(const std::string& event, const nlohmann::json& payload) override {
    events.emplace_back(event, payload);
    return {};
  }
  // The one window's page sees what any page sees; the fake keeps no listeners and no native window.
  Result<void> emit_to_window(std::string_view label, const std::string& event, const nlohmann::json& payload) override {
    if (!has_window(label)) return make_error("window not found");
    return emit(event, payload);
  }
  Result<void> add_listener(std::string_view, const std::string&, long long) override { return {}; }
  Result<void> remove_listener(std::string_view, const std::string&, long long) override { return {}; }
  void* native_window(std::string_view) const override { return nullptr; }
  framework::ChosenPaths& save_grants() override { return grants; }
  framework::ChosenPaths& open_grants() override { return opened; }
  framework::Notifications& notifications() override { return notifier; }
  // Tasks posted from other threads wait until the test runs them on its own thread.
  void post_to_window_thread(std::function<void()> task) override {
    std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(task));
    posted_ready_.notify_all();
  }
  // Runs posted tasks on the calling thread until `done` holds; false if nothing is posted for a
  // minute (work that never answers).
  bool run_posted_until(const std::function<bool()>& done) {
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(posted_mutex_);
        if (!posted_ready_.wait_for(lock, std::chrono::minutes(1), [this] { return !posted_.empty(); })) return false;
        task = std::move(posted_.front());
        posted_.pop_front();
      }
      task();
    }
    return true;
  }

  std::filesystem::path data_dir;
  framework::AppContext app_context;
  framework::StateRegistry registry;
  // Names for the context's identifier and plugin settings, which tests set.
  std::string& id = app_context.config.identifier;
  nlohmann::json& settings = app_context.config.plugin_settings;
  std::vector<std::string> arguments = {"varek-reader"};
  bool with_main_window = true;
  std::vector<std::pair<std::string, framework::WindowRequest>> requests;
  framework::ChosenPaths grants;
  framework::ChosenPaths opened;
  std::vector<std::pair<std::string, nlohmann::json>> events;
  FakeNotifications notifier;

private:
  std::mutex posted_mutex_;
  std::condition_variable posted_ready_;
  std::deque<std::function<void()>> posted_;
};

class RecordingResponder : public framework::Responder {
public:
  void resolve(const nlohmann::json& value) override { record(value, std::nullopt); }
  void resolve_bytes(Bytes bytes) override { record(nlohmann::json(bytes), std::nullopt); }
  void reject(const std::string& error) override {
    record(nullptr, error);
    code.reset();
  }
  void reject_coded(const std::string& error_code, const std::string& message) override {
    record(nullptr, message);
    code = error_code;
  }

  int answers = 0;
  nlohmann::json value;
  std::optional<std::string> error;
  // The code beside the error, for an error the interface tells apart.
  std::optional<std::string> code;

private:
  void record(nlohmann::json v, std::optional<std::string> e) {
    ++answers;
    value = std::move(v);
    error = std::move(e);
  }
};

}  // namespace varek::host::testing
