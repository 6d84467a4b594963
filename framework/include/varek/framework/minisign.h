// Update signatures in minisign's format, verified with libsodium: a public key ("Ed", key id,
// Ed25519 key), a signature file (algorithm, key id, signature; a trusted comment and its global
// signature), and the check of a package's bytes as they stream past. Only prehashed signatures
// ("ED": Ed25519 over the BLAKE2b-512 hash of the content) are accepted, so a package of any size is
// checked without holding it in memory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "varek/framework/result.h"

namespace varek::framework {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without its "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};
};

// The key as the updater settings hold it: Base64 of the two-line key file.
Result<MinisignPublicKey> read_minisign_public_key(std::string_view base64_key_file);

// The text of a signature file: an untrusted comment line, the signature line, the trusted
// comment line and the global signature line.
Result<MinisignSignature> read_minisign_signature(std::string_view text);

// What can be checked before the content: the key id, the global signature over the signature and
// its trusted comment, and, when a version is required, that the trusted comment names exactly it
// as one of its whitespace-separated words, "version:<version>".
Result<void> check_signature_envelope(const MinisignPublicKey& key, const MinisignSignature& signature,
                                      const std::optional<std::string>& required_version);

// Checks content against a signature as its bytes are fed in; finish() answers the verdict.
class ContentVerifier {
public:
  ContentVerifier(const MinisignPublicKey& key, const MinisignSignature& signature);
  ~ContentVerifier();
  ContentVerifier(const ContentVerifier&) = delete;
  ContentVerifier& operator=(const ContentVerifier&) = delete;

  void update(const std::uint8_t* data, std::size_t size);
  Result<void> finish();

private:
  struct State;
  MinisignPublicKey key_;
  MinisignSignature signature_;
  std::unique_ptr<State> state_;
};

}  // namespace varek::framework
