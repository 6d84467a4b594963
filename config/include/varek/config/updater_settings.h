// The updater plugin's settings: one HTTPS endpoint on the configured host, the publisher's
// minisign public key, signed versions required and the passive installer mode.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "varek/framework/result.h"

namespace varek::config {

inline constexpr std::string_view update_manifest_path = "/varek-reader/latest.json";

// The "updater" object; fails when the host does not make a valid https URL or the key is not a
// minisign public key.
Result<nlohmann::json> make_updater_settings(std::string_view update_host, std::string_view pubkey);

// The configuration's plugin settings: the "updater" entry, or no entry at all for an empty host
// (a build whose copies a package manager updates), which leaves the updater unconfigured.
Result<nlohmann::json> make_plugin_settings(std::string_view update_host, std::string_view pubkey);

// A minisign public key as the updater takes it: Base64 of the two-line key file ("untrusted
// comment: …" and the Base64 of "Ed", the 8-byte key id and the 32-byte Ed25519 key).
Result<void> check_minisign_public_key(std::string_view pubkey);

}  // namespace varek::config
