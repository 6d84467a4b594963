// Reading the update manifest: the version is compared first (nothing older or equal is looked at
// further), then the platform's entry must give an https address and a decodable signature.
#include "varek/framework/update_manifest.h"

#include <glib.h>

#include "varek/framework/https_fetch.h"
#include "varek/framework/json_text.h"
#include "varek/framework/semantic_version.h"

namespace varek::framework {
namespace {

// Turns the text of an update manifest into an offer, an empty result or an error. An empty result
// means there is nothing newer, while an error means the manifest cannot be used. Required members
// are tested one by one; this helper reads the others and gives empty text for a missing or
// wrongly typed one, so absent notes or dates do not spoil an offer.
std::string text_member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Chosen when compiling, so it names the processor type this program was built for.
const char* update_target() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i686";
#else
  return "linux-unknown";
#endif
}

Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view body, const SemanticVersion& current,
                                                        const std::string& target) {
  auto invalid = [](const std::string& why) { return make_error("unusable update manifest: " + why); };
  auto parsed = parse_json_text(body);
  if (!parsed || !parsed->is_object()) return invalid("not a JSON object");
  nlohmann::json manifest = std::move(*parsed);
  auto version_member = manifest.find("version");
  if (version_member == manifest.end() || !version_member->is_string()) return invalid("no version");
  std::string version_string = version_member->get<std::string>();
  auto version = parse_semantic_version(version_string);
  if (!version) return invalid(version.error_text());
  // With 1.4.0 running, a manifest for 1.4.0 gives no offer and no error, even if it lacks
  // "platforms".
  if (compare_versions(*version, current) <= 0) return std::optional<UpdateOffer>();

  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object()) return invalid("no platforms");
  auto entry = platforms->find(target);
  if (entry == platforms->end() || !entry->is_object()) return invalid("no package for " + target);
  UpdateOffer offer;
  offer.version = version_string;
  offer.url = text_member(*entry, "url");
  if (!is_https_url(offer.url)) return invalid("the package address is not https");
  std::string signature = text_member(*entry, "signature");
  gsize length = 0;
  // GLib's decoder skips what is not Base64, so the text is checked first.
  bool base64 = !signature.empty() && signature.size() % 4 == 0 &&
                signature.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
                    std::string::npos;
  if (!base64) return invalid("the signature is not Base64");
  guchar* decoded = g_base64_decode(signature.c_str(), &length);
  // The length is passed along because the decoded bytes may contain zeros, at which a plain C
  // string would end. The decoder's buffer belongs to this function and is freed after the copy.
  offer.signature.assign(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);
  offer.date = text_member(manifest, "pub_date");
  offer.notes = text_member(manifest, "notes");
  // Must stay after the last use of `entry` and the other iterators, since they point into the
  // manifest that is moved away here.
  offer.raw = std::move(manifest);
  return std::optional<UpdateOffer>(std::move(offer));
}

}  // namespace varek::framework
