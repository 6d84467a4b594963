// The handle's own logic: event-name rules, windows by label and the data folder's location.
#include "varek/framework/app_handle.h"

#include "varek/framework/xdg_folders.h"

namespace varek::framework {

// The ranges are spelled out in ASCII, so the locale plays no part and each byte of a UTF-8 letter
// past ASCII fails. "probe:thread" passes; "not ok" fails at the space.
bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The window is looked up at the moment of the call. The result keeps its own copy of the label,
// so the caller's view may end afterwards.
std::optional<Window> AppHandle::get_window(std::string_view label) const {
  if (!services_->has_window(label)) return std::nullopt;
  return Window(services_, std::string(label));
}

Result<void> AppHandle::emit(const std::string& event, const nlohmann::json& payload) const {
  if (!is_valid_event_name(event)) {
    return make_error("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  }
  return services_->emit(event, payload);
}

// Takes both variables as arguments, so the rule can be tried without touching the environment.
// With no XDG value and a home of "/home/u", "org.varek.probe" gives
// "/home/u/.local/share/org.varek.probe". The folder is not created here.
Result<std::filesystem::path> data_folder_for(const std::string& identifier, const char* xdg_data_home,
                                              const char* home) {
  auto base = xdg_base_folder(XdgBase::data, xdg_data_home, home);
  if (!base) return base.error();
  return *base / identifier;
}

Result<std::filesystem::path> data_folder_for(const std::string& identifier) {
  auto base = xdg_base_folder(XdgBase::data);
  if (!base) return base.error();
  return *base / identifier;
}

// The lock lets a path be recorded on one thread while was_chosen looks on another. Recording the
// same path twice changes nothing.
void ChosenPaths::record(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(path);
}

bool ChosenPaths::was_chosen(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  // Exact text only: "x/../" can leave the chosen folder when x is a symbolic link.
  return paths_.count(path) > 0;
}

}  // namespace varek::framework
