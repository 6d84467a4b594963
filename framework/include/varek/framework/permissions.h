// The permission catalogue the access checker knows: one manifest per plugin or core module, each
// with allow and deny entries for its commands and a default set. Built once at start, read-only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace varek::framework {

// One permission: the commands it allows or denies, nothing else.
struct PermissionEntry {
  std::string identifier;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
};

// A named group of permissions. A member is an identifier of the same manifest ("allow-enable")
// or a manifest name and identifier joined by a colon ("core:path:default").
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::string name;  // "autostart", "core:window", ...
  PermissionSet default_set;
  // By identifier, in byte order: every "allow-…" before every "deny-…".
  std::map<std::string, PermissionEntry, std::less<>> entries;
};

// By manifest name, in byte order.
using PermissionCatalogue = std::map<std::string, PermissionManifest, std::less<>>;

}  // namespace varek::framework
