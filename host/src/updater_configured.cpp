// The updater flag: true when the built-in updater settings name at least one endpoint.
#include "varek/host/commands.h"

namespace varek::host {

bool updater_configured(const nlohmann::json& plugin_settings) {
  if (!plugin_settings.is_object()) return false;
  auto updater = plugin_settings.find("updater");
  if (updater == plugin_settings.end() || !updater->is_object()) return false;
  auto endpoints = updater->find("endpoints");
  return endpoints != updater->end() && endpoints->is_array() && !endpoints->empty();
}

}  // namespace varek::host
