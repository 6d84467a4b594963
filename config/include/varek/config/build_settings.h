// The build settings the configuration and the host take, defined by the source CMake generates
// from config/build_settings.cpp.in with the cache variables of config/CMakeLists.txt.
#pragma once

namespace varek::config::build_settings {

// Host of the update server (updates are looked up at https://<host>/varek-reader/latest.json).
extern const char* const update_host;
// Minisign public key of the update packages: Base64 of its two-line key file.
extern const char* const updater_pubkey;
// A CA file the updater trusts besides the system's store; empty: the system's store alone.
extern const char* const updater_ca_file;
// The maker's web site, opened by the about dialog's link.
extern const char* const maker_website;

}  // namespace varek::config::build_settings
