// Update signatures made by the minisign tool: only the valid one for the stated version passes;
// another key, a changed trusted comment, another or no version, changed content and unprehashed
// signatures are refused.
#include "varek/framework/minisign.h"

#include <gtest/gtest.h>

#include <string>

namespace varek::framework {
namespace {

// minisign -G keys "a" and "b"; signatures of kContent by minisign 0.11.
constexpr const char* kKeyA =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRTA3NDU5NTA1OEE5NTI4RQpSV1NPVXFsWVVGbDA0SitxYWFNRmw0NXFiSjI0"
    "dW5TZ3hDRm10Q2ZxR3FsUWYxRjhvckxhb0JDbQo=";
// The signatures cover these exact 20 bytes, the final newline included, so changing the text
// means signing it again.
constexpr const char* kContent = "Varek package bytes\n";
constexpr const char* kSignedFor120 =
    "untrusted comment: signature from minisign secret key\n"
    "RUSOUqlYUFl04K71XhAskmozF6jCf/KhBsL7h/gBoJESDlkkuOvgiOXHSQggLxAwNqk+EfK/BVcap978dH0jfcRoH4KURyzFCQA=\n"
    "trusted comment: timestamp:1765843200 version:1.2.0\n"
    "CD5+AbiXuIaZ5VaUxPO09FT1U97fko6gJN7nK5OR0uYQdKTsZf1GSl1ZW/O2ruBALRqjKX84IbGyqWigl9vvDQ==\n";
// Its second line is the same as in kSignedFor120, since that signature covers the content alone.
// The last line differs because it also covers the trusted comment, which states no version here.
constexpr const char* kNoVersion =
    "untrusted comment: signature from minisign secret key\n"
    "RUSOUqlYUFl04K71XhAskmozF6jCf/KhBsL7h/gBoJESDlkkuOvgiOXHSQggLxAwNqk+EfK/BVcap978dH0jfcRoH4KURyzFCQA=\n"
    "trusted comment: timestamp:1765843200\n"
    "fMwohA2mZYliqH8bzrjnMJ6cKBVU4SPbZF1+d64uADez8Ob3wdmkwG5EzdW7NHJzGM195/u2S3RTLETHkjQYCg==\n";
// States version 1.2.0 like kSignedFor120, so a refusal cannot come from the version and has to
// come from the key.
constexpr const char* kOtherKey =
    "untrusted comment: signature from minisign secret key\n"
    "RURD0m2mA1VUf+rNbN4xiadKPcObJqkJFAAgFv8FgC6J7DRPToqnDIriXC6euxOhzkG+S/rZ4x3HoAW+P21F63pYI/w77SrAWQE=\n"
    "trusted comment: timestamp:1765843200 version:1.2.0\n"
    "FOolT2YGLIpekm9GzHLuiJ/b3XLFN9T7HSM3n9V4EdB3qiJgRg+mhfcapzNDdXojn1r88axhz70CJrs2TLC2CA==\n";
constexpr const char* kLegacy =
    "untrusted comment: signature from minisign secret key\n"
    "RWSOUqlYUFl04OKgnr3Md1XDoz/o6v3by2y5TWteAVHavNwB3yqsyq2gBVsmoA+zVx2/OTFeac9kCZ8IicHNR2qrrZN0AMANwQE=\n"
    "trusted comment: version:1.2.0\n"
    "f8HO3o11kO1Rin+OMgLIWCIF1LvqpB+JJDUt+I8MECQb4aepB8QuWljcW032CdwLUR+MgjpIo4R5V6mR4UtZDw==\n";

// Changes the first match only. The searched text must be present: otherwise find gives npos and
// replace throws, so a row cannot quietly test an unchanged signature.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// Empty when the whole check passes, else the first error text.
std::string verdict(const std::string& signature_text, const std::optional<std::string>& version,
                    const std::string& content) {
  auto key = read_minisign_public_key(kKeyA);
  if (!key) return key.error_text();
  auto signature = read_minisign_signature(signature_text);
  if (!signature) return signature.error_text();
  // The envelope, meaning the key, the trusted comment and the version, is checked before any
  // content is hashed, so a wrong version is reported without reading the package. A version of
  // nullopt asks for none.
  if (auto envelope = check_signature_envelope(*key, *signature, version); !envelope) return envelope.error_text();
  ContentVerifier verifier(*key, *signature);
  // In two pieces, as a download delivers it.
  auto half = content.size() / 2;
  verifier.update(reinterpret_cast<const std::uint8_t*>(content.data()), half);
  // The second piece takes the rest, so an odd length loses nothing: 20 bytes are fed as 10 and
  // 10, and the row with one byte more as 10 and 11.
  verifier.update(reinterpret_cast<const std::uint8_t*>(content.data()) + half, content.size() - half);
  // Only finish() gives an answer about the content. The update calls before it return nothing
  // that is checked here.
  auto done = verifier.finish();
  return done ? "" : done.error_text();
}

TEST(Minisign, OnlyTheValidSignatureForTheStatedVersionPasses) {
  struct Case { const char* name; std::string signature; std::optional<std::string> version; std::string content;
                const char* error; };
  // A row is built to fail for one reason. The changed trusted comment is asked for as 1.3.0, so
  // its version agrees and only the signature over the comment can refuse it. Asking for "1.2"
  // shows that a matching beginning of 1.2.0 is not enough.
  const Case cases[] = {
      {"signed for the version", kSignedFor120, "1.2.0", kContent, ""},
      {"no version asked", kNoVersion, std::nullopt, kContent, ""},
      {"carriage returns in the file", replaced(replaced(kSignedFor120, "key\n", "key\r\n"), "1.2.0\n", "1.2.0\r\n"),
       "1.2.0", kContent, ""},
      {"a flipped byte", kSignedFor120, "1.2.0", "Varek package bytez\n", "the update package's signature does not verify"},
      {"one byte more", kSignedFor120, "1.2.0", std::string(kContent) + " ", "the update package's signature does not verify"},
      {"another key", kOtherKey, "1.2.0", kContent, "the update was signed with another key"},
      {"trusted comment changed", replaced(kSignedFor120, "version:1.2.0", "version:1.3.0"), "1.3.0", kContent,
       "the signature's trusted comment does not verify"},
      {"signed for another version", kSignedFor120, "1.3.0", kContent,
       "the update was signed for version 1.2.0, not 1.3.0"},
      {"a longer version is another", kSignedFor120, "1.2", kContent, "the update was signed for version 1.2.0, not 1.2"},
      {"no version stated", kNoVersion, "1.2.0", kContent,
       "the update's signature does not state the version it was signed for"},
      {"unprehashed signature", kLegacy, "1.2.0", kContent,
       "invalid update signature: signatures without a prehash are not accepted"},
      {"three lines", std::string(kSignedFor120).substr(0, std::string(kSignedFor120).rfind("CD5+")), "1.2.0", kContent,
       "invalid update signature: not a four-line signature file"},
      {"signature line cut", replaced(kSignedFor120, "CQA=", "="), "1.2.0", kContent,
       "invalid update signature: the signature line is malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The exact text is compared, so a row refused for a different reason than the one it names
    // fails as well.
    EXPECT_EQ(verdict(c.signature, c.version, c.content), c.error);
  }
}

TEST(Minisign, PublicKeys) {
  struct Case { const char* name; std::string key; bool accepted; };
  // The third key is valid Base64 but holds only the comment line, so decoding succeeds and the
  // refusal has to come from the missing key line.
  const Case cases[] = {
      {"the key file as Base64", kKeyA, true},
      {"not Base64", "not a key!", false},
      {"one line only", "dW50cnVzdGVkIGNvbW1lbnQ6IHgK", false},  // "untrusted comment: x\n"
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_minisign_public_key(c.key).has_value(), c.accepted);
  }
}

}  // namespace
}  // namespace varek::framework
