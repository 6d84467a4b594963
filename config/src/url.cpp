// Reading absolute URLs: only the parts a built-in address or a page origin needs, with every
// malformed form refused rather than guessed at.
#include "varek/config/url.h"

#include <algorithm>

namespace varek::config {
namespace {

// Splits an absolute URL into lower-cased scheme and host, optional port, path, query and
// fragment, and compares two such results by origin. parse_url cuts the text from the outside in
// and hands the pieces to the small character checks here, returning an error at the first piece
// that does not fit. same_origin relies on that lower-casing, so it should be given parsed URLs.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Touches ASCII letters only and so does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool valid_reg_name(std::string_view host) {
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
  });
}

bool valid_ipv6_literal(std::string_view host) {
  // Four characters is the length of "[::]", and the size test also keeps front and back off an
  // empty host.
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  auto inner = host.substr(1, host.size() - 2);
  return std::all_of(inner.begin(), inner.end(), [](char c) {
    return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.';
  });
}

// Schemes other than these two have no known port, which same_origin treats as a value of its own.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return std::nullopt;
}

}  // namespace

Result<Url> parse_url(std::string_view text) {
  auto invalid = [&](const char* why) {
    return make_error("invalid URL \"" + std::string(text) + "\": " + why);
  };
  Url url;

  auto colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0) return invalid("no scheme");
  auto scheme = text.substr(0, colon);
  if (!is_alpha(scheme[0]) ||
      !std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
      })) {
    return invalid("bad scheme");
  }
  url.scheme = lowered(scheme);

  auto rest = text.substr(colon + 3);
  // The fragment goes first because it may contain "?": in "/a#b?c" the fragment is "b?c" and
  // there is no query.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  auto slash = rest.find('/');
  auto authority = rest.substr(0, slash);
  // A missing path becomes "/", so an address with and without the final slash gives the same
  // path.
  url.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));

  // A user name in the address only hides the real host from a reader; none of ours has one.
  if (authority.find('@') != std::string_view::npos) return invalid("user information");

  std::string_view host = authority;
  std::string_view port;
  // Brackets are handled apart because the address itself is full of colons; in "[::1]:80" only
  // the colon after "]" starts the port.
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return invalid("unclosed IPv6 address");
    host = authority.substr(0, close + 1);
    auto after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return invalid("text after the host");
      port = after.substr(1);
      if (port.empty()) return invalid("empty port");
    }
    if (!valid_ipv6_literal(host)) return invalid("bad IPv6 address");
  } else {
    auto port_colon = authority.rfind(':');
    if (port_colon != std::string_view::npos) {
      host = authority.substr(0, port_colon);
      port = authority.substr(port_colon + 1);
      if (port.empty()) return invalid("empty port");
    }
    if (!valid_reg_name(host)) return invalid("bad host");
  }
  url.host = lowered(host);

  if (!port.empty()) {
    // At most five digits get through, so stoul can neither throw nor overflow.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), is_digit)) return invalid("bad port");
    unsigned long value = std::stoul(std::string(port));
    if (value == 0 || value > 65535) return invalid("port out of range");
    url.port = static_cast<std::uint16_t>(value);
  }
  return url;
}

bool same_origin(const Url& a, const Url& b) {
  auto port_a = a.port ? a.port : default_port(a.scheme);
  auto port_b = b.port ? b.port : default_port(b.scheme);
  return a.scheme == b.scheme && a.host == b.host && port_a == port_b;
}

}  // namespace varek::config
