// A small checked reader of absolute hierarchical URLs (scheme://host[:port][/path][?query][#frag]),
// enough to check the built-in addresses and to compare a page's origin with our own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "varek/framework/result.h"

namespace varek::config {

struct Url {
  std::string scheme;  // lower case
  std::string host;    // lower case; an IPv6 address keeps its brackets
  std::optional<std::uint16_t> port;
  std::string path;    // "/" when the URL has none
  std::string query;
  std::string fragment;
};

Result<Url> parse_url(std::string_view text);

// Same scheme, host and port (a missing port is the scheme's default one).
bool same_origin(const Url& a, const Url& b);

}  // namespace varek::config
