// The freedesktop base-folder rule, and the environment variables each folder is read from.
#include "varek/framework/xdg_folders.h"

#include <cstdlib>

namespace varek::framework {
namespace {

// Turns a kind of base folder into a path: an absolute value of its own variable wins, else the
// fixed subfolder under an absolute home, else an error; the one-argument form only feeds the
// environment into the other.
struct BaseRule {
  const char* variable;
  const char* under_home;
};

BaseRule rule_of(XdgBase base) {
  switch (base) {
    case XdgBase::data: return {"XDG_DATA_HOME", ".local/share"};
    case XdgBase::config: return {"XDG_CONFIG_HOME", ".config"};
    case XdgBase::cache: return {"XDG_CACHE_HOME", ".cache"};
  }
  return {"XDG_DATA_HOME", ".local/share"};
}

// Null, empty and relative values all count as unset, so the caller falls through to its next
// choice.
bool is_absolute_folder(const char* value) { return value && *value && std::filesystem::path(value).is_absolute(); }

}  // namespace

Result<std::filesystem::path> xdg_base_folder(XdgBase base, const char* variable, const char* home) {
  if (is_absolute_folder(variable)) return std::filesystem::path(variable);
  if (is_absolute_folder(home)) return std::filesystem::path(home) / rule_of(base).under_home;
  return make_error("unknown path");
}

Result<std::filesystem::path> xdg_base_folder(XdgBase base) {
  return xdg_base_folder(base, std::getenv(rule_of(base).variable), std::getenv("HOME"));
}

}  // namespace varek::framework
