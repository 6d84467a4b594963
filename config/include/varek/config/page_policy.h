// The page security policy sent with every HTML page: eight directives in a fixed order. The
// framework adds its script hashes and a fresh nonce per response to script-src and style-src.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varek::config {

struct PolicyDirective {
  std::string_view name;
  std::vector<std::string_view> sources;
};

const std::vector<PolicyDirective>& page_policy_directives();

// Each directive as its name and sources joined by single spaces, the directives joined by "; ".
std::string page_security_policy();

}  // namespace varek::config
