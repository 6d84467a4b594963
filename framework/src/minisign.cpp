// minisign signatures over libsodium: Base64 and line parsing of the key and the signature file,
// the key id and global-signature checks, the signed-version rule and the streamed BLAKE2b-512
// hash that the Ed25519 signature covers.
#include "varek/framework/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace varek::framework {
namespace {

// Checks minisign signatures in two stages, so that content can be hashed as it arrives instead of
// being held whole. The readers turn the key and signature texts into fixed-size fields, refusing
// a wrong layout or length. check_signature_envelope then verifies the trusted comment and the
// version without needing the content, and ContentVerifier verifies the content itself. Neither
// check stands in for the other. A verifier takes its pieces in content order, then one call to
// finish.
bool sodium_ready() {
  // sodium_init returns 1 when the library is already initialised, so only a negative value is a
  // failure. The static runs it once, even with several threads.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Four characters carry three bytes, and the spare three cover an incomplete last group: 56
  // characters reserve 45 bytes, of which a key uses 42.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first foreign character and still succeeds.
  // Comparing the end with the text's own end is what refuses trailing characters, a line feed
  // among them.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The lines of a small text file; a final line feed ends the last line, a carriage return before a
// line feed is dropped with it.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the text, which must outlive them. Blank lines count, so "a\n\n" gives
  // two lines and an empty text none.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

Result<MinisignPublicKey> read_minisign_public_key(std::string_view base64_key_file) {
  auto invalid = [](const char* why) { return make_error(std::string("invalid update public key: ") + why); };
  if (!sodium_ready()) return make_error("the signature library could not be initialised");
  // The key is encoded twice: the argument is the Base64 of a whole key file, whose second line is
  // Base64 again.
  auto file = decode_base64(base64_key_file);
  if (!file) return invalid("not Base64");
  auto lines = lines_of(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) return invalid("not a two-line key file");
  auto key = decode_base64(lines[1]);
  // The 42 bytes are the algorithm letters, the key id from offset 2 and the key from offset 10.
  // The size is tested first, so the indexing and the copies below stay in range.
  if (!key || key->size() != 2 + 8 + 32 || (*key)[0] != 'E' || (*key)[1] != 'd') {
    return invalid("not an Ed25519 minisign key");
  }
  MinisignPublicKey out;
  std::memcpy(out.key_id.data(), key->data() + 2, 8);
  std::memcpy(out.key.data(), key->data() + 10, 32);
  return out;
}

Result<MinisignSignature> read_minisign_signature(std::string_view text) {
  auto invalid = [](const char* why) { return make_error(std::string("invalid update signature: ") + why); };
  if (!sodium_ready()) return make_error("the signature library could not be initialised");
  auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return invalid("not a four-line signature file");
  }
  auto signature = decode_base64(lines[1]);
  if (!signature || signature->size() != 2 + 8 + 64) return invalid("the signature line is malformed");
  // Both known algorithms pass here, so that "Ed" gets its own message below instead of being
  // called unknown.
  if ((*signature)[0] != 'E' || ((*signature)[1] != 'D' && (*signature)[1] != 'd')) {
    return invalid("unknown signature algorithm");
  }
  // "Ed" signs the raw content, which would have to be held whole in memory to be checked.
  if ((*signature)[1] == 'd') return invalid("signatures without a prehash are not accepted");
  auto global = decode_base64(lines[3]);
  if (!global || global->size() != 64) return invalid("the global signature line is malformed");
  MinisignSignature out;
  std::memcpy(out.key_id.data(), signature->data() + 2, 8);
  std::memcpy(out.signature.data(), signature->data() + 10, 64);
  // Kept without its prefix, exactly as the global signature covers it; trimming or rewriting it
  // would break that check.
  out.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::memcpy(out.global_signature.data(), global->data(), 64);
  return out;
}

Result<void> check_signature_envelope(const MinisignPublicKey& key, const MinisignSignature& signature,
                                      const std::optional<std::string>& required_version) {
  if (signature.key_id != key.key_id) return make_error("the update was signed with another key");
  // The global signature covers the 64 signature bytes followed directly by the comment, so a
  // 20-character comment makes 84 bytes to verify. This comes before the version is read, so the
  // version compared is one the key's holder signed.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    return make_error("the signature's trusted comment does not verify");
  }
  if (!required_version) return {};
  constexpr std::string_view kVersion = "version:";
  bool stated = false;
  std::string_view rest = signature.trusted_comment;
  const char* blanks = " \t\r\n\f\v";
  // Goes through the comment word by word; each version word must equal the required text exactly.
  // For 1.2.0, "timestamp:1 version:1.2.0" passes, while "version:1.2" fails, as does a second
  // word naming another version.
  while (true) {
    auto start = rest.find_first_not_of(blanks);
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    auto end = rest.find_first_of(blanks);
    std::string_view word = rest.substr(0, end);
    if (word.starts_with(kVersion)) {
      if (word.substr(kVersion.size()) != *required_version) {
        return make_error("the update was signed for version " + std::string(word.substr(kVersion.size())) +
                          ", not " + *required_version);
      }
      stated = true;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  if (!stated) return make_error("the update's signature does not state the version it was signed for");
  return {};
}

struct ContentVerifier::State {
  crypto_generichash_state hash;
};

ContentVerifier::ContentVerifier(const MinisignPublicKey& key, const MinisignSignature& signature)
    : key_(key), signature_(signature), state_(std::make_unique<State>()) {
  sodium_ready();
  // Without a key and with the full 64-byte length, which must match the length asked for in
  // finish.
  crypto_generichash_init(&state_->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}

// Defined here because the owning pointer can delete State only where the type is complete.
ContentVerifier::~ContentVerifier() = default;

// How the content is split into pieces does not change the hash; their order does.
void ContentVerifier::update(const std::uint8_t* data, std::size_t size) {
  crypto_generichash_update(&state_->hash, data, size);
}

// Closes the hash, so no update or second finish may follow. The signature is checked over the
// 64-byte digest, not the content, and the key id is compared again so that the result does not
// depend on an earlier envelope check.
Result<void> ContentVerifier::finish() {
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&state_->hash, digest.data(), digest.size());
  if (signature_.key_id != key_.key_id ||
      crypto_sign_verify_detached(signature_.signature.data(), digest.data(), digest.size(), key_.key.data()) != 0) {
    return make_error("the update package's signature does not verify");
  }
  return {};
}

}  // namespace varek::framework
