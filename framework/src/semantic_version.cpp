// A small checked semantic-version reader and the precedence of versions: the version in
// PackageInfo is what update manifests are compared against, so a malformed built-in version must
// stop start-up, and only a strictly greater manifest version is an update.
#include "varek/framework/semantic_version.h"

#include <limits>
#include <string>
#include <vector>

namespace varek::framework {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric core part: digits only, no leading zero, fits in 64 bits.
bool read_number(std::string_view part, std::uint64_t& out) {
  if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
  std::uint64_t value = 0;
  for (char c : part) {
    if (!is_digit(c)) return false;
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; numeric ones without leading zeros when
// they are a pre-release (build metadata allows them).
bool valid_identifiers(std::string_view text, bool numeric_leading_zero_allowed) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    auto dot = text.find('.', start);
    auto part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return false;
    bool numeric = true;
    for (char c : part) {
      if (!is_identifier_char(c)) return false;
      numeric = numeric && is_digit(c);
    }
    if (numeric && !numeric_leading_zero_allowed && part.size() > 1 && part[0] == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  auto invalid = [&] { return make_error("invalid semantic version \"" + std::string(text) + "\""); };
  SemanticVersion version;
  std::string_view rest = text;

  auto plus = rest.find('+');
  if (plus != std::string_view::npos) {
    version.build = std::string(rest.substr(plus + 1));
    if (!valid_identifiers(version.build, true)) return invalid();
    rest = rest.substr(0, plus);
  }
  auto dash = rest.find('-');
  if (dash != std::string_view::npos) {
    version.pre_release = std::string(rest.substr(dash + 1));
    if (!valid_identifiers(version.pre_release, false)) return invalid();
    rest = rest.substr(0, dash);
  }

  auto first = rest.find('.');
  if (first == std::string_view::npos) return invalid();
  auto second = rest.find('.', first + 1);
  if (second == std::string_view::npos) return invalid();
  if (!read_number(rest.substr(0, first), version.major) ||
      !read_number(rest.substr(first + 1, second - first - 1), version.minor) ||
      !read_number(rest.substr(second + 1), version.patch)) {
    return invalid();
  }
  return version;
}

namespace {

std::vector<std::string_view> identifiers(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    auto dot = text.find('.', start);
    out.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

bool all_digits(std::string_view part) {
  for (char c : part) {
    if (!is_digit(c)) return false;
  }
  return !part.empty();
}

// Numeric identifiers compare as numbers and come before alphanumeric ones, which compare as
// ASCII text; a longer list wins when all shared identifiers are equal.
int compare_pre_releases(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
  auto left = identifiers(a);
  auto right = identifiers(b);
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    bool left_number = all_digits(left[i]);
    bool right_number = all_digits(right[i]);
    if (left_number && right_number) {
      if (left[i].size() != right[i].size()) return left[i].size() < right[i].size() ? -1 : 1;
    } else if (left_number != right_number) {
      return left_number ? -1 : 1;
    }
    if (int order = left[i].compare(right[i]); order != 0) return order < 0 ? -1 : 1;
  }
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

}  // namespace

int compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  return compare_pre_releases(a.pre_release, b.pre_release);
}

std::string version_text(const SemanticVersion& version) {
  std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                     std::to_string(version.patch);
  if (!version.pre_release.empty()) text += "-" + version.pre_release;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

}  // namespace varek::framework
