// Building and checking the updater settings. The plugin's transport-relaxing keys and
// downgrades stay unset, so both the manifest and the package must come over verified https.
#include "varek/config/updater_settings.h"

#include <array>
#include <optional>
#include <string>

#include "varek/config/url.h"

namespace varek::config {
namespace {

// Strict standard Base64 with padding; nothing else is accepted.
std::optional<std::string> decode_base64(std::string_view text) {
  // Each group of four characters stands for up to three bytes, so any other length is refused
  // before the loop reads text[i + k]. Line breaks and spaces have no value and fail too.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  auto value_of = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    std::array<int, 4> v{};
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding counts only in the last two places of the last group; a "=" elsewhere falls
      // through to value_of and is refused.
      if (c == '=' && last && k >= 2) {
        ++padding;
        v[k] = 0;
        continue;
      }
      // Refuses data after padding, as in "TQ=A".
      if (padding > 0) return std::nullopt;
      v[k] = value_of(c);
      if (v[k] < 0) return std::nullopt;
    }
    // Four 6-bit values make 24 bits: "TWFu" is 19, 22, 5, 46 and gives "Man". With one "=" the
    // last byte is left out, so "TWE=" gives "Ma".
    unsigned bits = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    out += static_cast<char>((bits >> 16) & 0xff);
    if (padding < 2) out += static_cast<char>((bits >> 8) & 0xff);
    if (padding < 1) out += static_cast<char>(bits & 0xff);
  }
  return out;
}

}  // namespace

// The key is wrapped twice: the outer Base64 decodes to a comment line and a key line, and the key
// line is Base64 again. Its 42 bytes take exactly 56 characters without padding.
Result<void> check_minisign_public_key(std::string_view pubkey) {
  auto invalid = [](const char* why) {
    return make_error(std::string("invalid updater public key: ") + why);
  };
  auto text = decode_base64(pubkey);
  if (!text) return invalid("not Base64");
  constexpr std::string_view comment_prefix = "untrusted comment: ";
  auto newline = text->find('\n');
  if (!text->starts_with(comment_prefix) || newline == std::string::npos) {
    return invalid("no comment line");
  }
  std::string_view key_line = std::string_view(*text).substr(newline + 1);
  // Only one final line break is tolerated; a carriage return or a further line makes the decoding
  // below fail.
  if (key_line.ends_with('\n')) key_line.remove_suffix(1);
  auto key = decode_base64(key_line);
  // "Ed" (the signature algorithm), the key id, the Ed25519 public key.
  if (!key || key->size() != 2 + 8 + 32 || !key->starts_with("Ed")) {
    return invalid("not an Ed25519 minisign key");
  }
  return {};
}

// Parses the complete endpoint instead of the bare host, so a host with a port passes, while
// "example.org/x" changes the path and is refused. The key is stored in its original outer
// encoding once it has passed the check.
Result<nlohmann::json> make_updater_settings(std::string_view update_host,
                                             std::string_view pubkey) {
  std::string endpoint = "https://" + std::string(update_host) + std::string(update_manifest_path);
  auto url = parse_url(endpoint);
  if (!url) return url.error();
  // A host setting that smuggles in a path, query or user would change where updates come from.
  if (url->path != update_manifest_path || !url->query.empty() || !url->fragment.empty() ||
      endpoint.find('#') != std::string::npos || endpoint.find('?') != std::string::npos) {
    return make_error("invalid update host \"" + std::string(update_host) + "\"");
  }
  auto key = check_minisign_public_key(pubkey);
  if (!key) return key.error();
  return nlohmann::json{
      {"endpoints", nlohmann::json::array({endpoint})},
      {"pubkey", std::string(pubkey)},
      {"requireSignedVersion", true},
      {"windows", {{"installMode", "passive"}}},
  };
}

Result<nlohmann::json> make_plugin_settings(std::string_view update_host, std::string_view pubkey) {
  // Without a host there is no updater entry at all, and the key is not even looked at.
  if (update_host.empty()) return nlohmann::json::object();
  auto updater = make_updater_settings(update_host, pubkey);
  if (!updater) return updater.error();
  return nlohmann::json::object({{"updater", std::move(*updater)}});
}

}  // namespace varek::config
