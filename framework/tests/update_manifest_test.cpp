// The update manifest and version order: only a greater semantic version is offered, and an offer
// needs an https package address and a Base64 signature.
#include "varek/framework/update_manifest.h"

#include <gtest/gtest.h>

#include "varek/framework/semantic_version.h"

namespace varek::framework {
namespace {

// Dereferences the parse result without a check, so it may be given only texts that are valid
// semantic versions.
SemanticVersion version(const char* text) { return *parse_semantic_version(text); }

TEST(SemanticVersion, Order) {
  // Each before the next.
  const char* ascending[] = {"0.9.9",       "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                             "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",   "1.0.0",            "1.0.1",
                             "1.2.0",        "1.10.0",        "2.0.0"};
  // Writing the bound as i + 1 keeps the second index inside the array: 13 entries give 12
  // neighbouring pairs.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
    // Both directions are checked, so a comparison that always answers the same sign fails. Pairs
    // such as beta.2 and beta.11, or 1.2.0 and 1.10.0, would come out reversed if numbers were
    // compared as text.
    EXPECT_LT(compare_versions(version(ascending[i]), version(ascending[i + 1])), 0);
    EXPECT_GT(compare_versions(version(ascending[i + 1]), version(ascending[i])), 0);
  }
  // Build metadata takes no part in the order, yet the next check shows that it is kept when the
  // version is written out again.
  EXPECT_EQ(compare_versions(version("1.2.0+build.5"), version("1.2.0")), 0);
  EXPECT_EQ(version_text(version("1.2.0-rc.1+b7")), "1.2.0-rc.1+b7");
}

// The arguments are pasted into the JSON without escaping, so a quote or a backslash in one of
// them would break the document. The defaults form a usable offer, and a row overrides just the
// part it is about.
std::string manifest(const std::string& version, const std::string& url = "https://updates.example.org/varek-1.2.0",
                     const std::string& signature = "dW50cnVzdGVkIGNvbW1lbnQ6IHgK", const char* target = "linux-x86_64") {
  return R"({"version":")" + version + R"(","notes":"Faster pages","pub_date":"2026-12-01T08:00:00Z","platforms":{")" +
         target + R"(":{"url":")" + url + R"(","signature":")" + signature + R"("}}})";
}

TEST(UpdateManifest, OffersOnlyANewerVersionOverHttps) {
  // A row has one of three outcomes: `error` set means the manifest is refused, `offered` set
  // means an update, and both null means a readable manifest with nothing to offer.
  struct Case { const char* name; std::string body; const char* offered; const char* error; };
  const Case cases[] = {
      {"a newer version", manifest("1.2.0"), "1.2.0", nullptr},
      {"a newer pre-release", manifest("1.0.1-rc.1"), "1.0.1-rc.1", nullptr},
      {"the same version", manifest("1.0.0"), nullptr, nullptr},
      {"the same version with build metadata", manifest("1.0.0+7"), nullptr, nullptr},
      {"a pre-release of the running version", manifest("1.0.0-rc.1"), nullptr, nullptr},
      {"a downgrade", manifest("0.9.0"), nullptr, nullptr},
      {"a downgrade with an http package", manifest("0.9.0", "http://x/"), nullptr, nullptr},
      {"an http package", manifest("1.2.0", "http://updates.example.org/varek"), nullptr,
       "unusable update manifest: the package address is not https"},
      {"another scheme", manifest("1.2.0", "file:///tmp/varek"), nullptr,
       "unusable update manifest: the package address is not https"},
      {"no package for this platform", manifest("1.2.0", "https://x/", "dW50cnVzdGVk", "windows-x86_64"), nullptr,
       "unusable update manifest: no package for linux-x86_64"},
      {"a signature that is not Base64", manifest("1.2.0", "https://x/", "not base64!"), nullptr,
       "unusable update manifest: the signature is not Base64"},
      {"a version with a v", manifest("v1.2.0"), nullptr,
       "unusable update manifest: invalid semantic version \"v1.2.0\""},
      {"not JSON", "<html></html>", nullptr, "unusable update manifest: not a JSON object"},
      {"no version", R"({"platforms":{}})", nullptr, "unusable update manifest: no version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row is judged against a running version of 1.0.0. The downgrade with an http address
    // must give no offer rather than an error, so the version has to decide before the address is
    // examined.
    auto offer = read_update_manifest(c.body, version("1.0.0"), "linux-x86_64");
    if (c.error) {
      ASSERT_FALSE(offer);
      EXPECT_EQ(offer.error_text(), c.error);
      continue;
    }
    ASSERT_TRUE(offer) << offer.error_text();
    // Two layers are unwrapped: the Result says whether the manifest was usable, and the optional
    // inside it whether there is a newer version.
    ASSERT_EQ(offer->has_value(), c.offered != nullptr);
    if (!c.offered) continue;
    EXPECT_EQ((*offer)->version, c.offered);
    // The offer holds the signature already decoded from the manifest's Base64, not the text as it
    // stood there.
    EXPECT_EQ((*offer)->signature, "untrusted comment: x\n");
    EXPECT_EQ((*offer)->notes, "Faster pages");
    EXPECT_EQ((*offer)->date, "2026-12-01T08:00:00Z");
  }
}

}  // namespace
}  // namespace varek::framework
