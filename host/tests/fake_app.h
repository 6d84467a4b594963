// A display-free stand-in for the framework's application: data folder, state, arguments and a
// window log; and a responder that records its one answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "varek/framework/app_handle.h"
#include "varek/framework/invocation.h"

namespace varek::host::testing {

class FakeServices : public framework::AppServices {
public:
  Result<std::filesystem::path> app_data_dir() const override {
    if (data_dir.empty()) return make_error("unknown path");
    return data_dir;
  }
  framework::StateRegistry& states() override { return registry; }
  const std::string& identifier() const override { return id; }
  const nlohmann::json& plugin_settings() const override { return settings; }
  std::vector<std::string> process_arguments() const override { return arguments; }
  bool has_window(std::string_view label) const override { return with_main_window && label == "main"; }
  Result<void> window_request(std::string_view label, framework::WindowRequest request) override {
    requests.emplace_back(std::string(label), request);
    return {};
  }
  Result<void> emit(const std::string&, const nlohmann::json&) override { return {}; }
  framework::ChosenPaths& save_grants() override { return grants; }

  std::filesystem::path data_dir;
  framework::StateRegistry registry;
  std::string id = "org.varek.reader";
  nlohmann::json settings = nlohmann::json::object();
  std::vector<std::string> arguments = {"varek-reader"};
  bool with_main_window = true;
  std::vector<std::pair<std::string, framework::WindowRequest>> requests;
  framework::ChosenPaths grants;
};

class RecordingResponder : public framework::Responder {
public:
  void resolve(const nlohmann::json& value) override { record(value, std::nullopt); }
  void resolve_bytes(Bytes bytes) override { record(nlohmann::json(bytes), std::nullopt); }
  void reject(const std::string& error) override { record(nullptr, error); }

  int answers = 0;
  nlohmann::json value;
  std::optional<std::string> error;

private:
  void record(nlohmann::json v, std::optional<std::string> e) {
    ++answers;
    value = std::move(v);
    error = std::move(e);
  }
};

}  // namespace varek::host::testing
