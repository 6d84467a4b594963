// Serving the packed web build: exact-path lookup with the fallbacks of the asset scheme, MIME
// types, Brotli decompression and the page policy with a fresh nonce per HTML response.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::framework {

class AssetTable {
public:
  // The entries must be sorted by path (the packer writes them so).
  explicit AssetTable(std::span<const PackedAsset> entries) : entries_(entries) {}

  const PackedAsset* find(std::string_view path) const;
  // Resolves a requested path: one trailing "/" dropped, percent-decoded, one leading "/"
  // dropped, empty meaning "index.html"; then the path, path + ".html", path + "/index.html",
  // "index.html". Null when none exists.
  const PackedAsset* resolve(std::string_view request_path) const;

private:
  std::span<const PackedAsset> entries_;
};

std::string mime_type_for(std::string_view path);
Result<Bytes> brotli_decompress(std::span<const std::uint8_t> compressed);
// The policy with the nonce (and, for scripts, the hashes) added to script-src and style-src.
std::string policy_with_nonce(const std::string& policy, const std::vector<std::string>& script_hashes,
                              const std::string& nonce);
// A fresh random nonce, Base64 text of 18 random bytes.
std::string fresh_nonce();
// Adds nonce="..." to each <script and <style tag of an HTML page.
std::string add_nonce_to_tags(std::string_view html, const std::string& nonce);
std::string percent_decode(std::string_view text);

}  // namespace varek::framework
