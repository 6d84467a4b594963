// The packed web build as the asset scheme serves it: lookup with fallbacks, MIME types, Brotli
// decompression, and the page policy with its per-response nonce.
#include "varek/framework/assets.h"

#include <algorithm>
#include <random>

#include <brotli/decode.h>

namespace varek::framework {

// Finds packed files for request paths and prepares what goes out with them: type, unpacked bytes,
// nonce and policy. resolve decodes the path and tries its candidates through find, a binary
// search that needs entries_ sorted by path in byte order, each path starting with a slash. A
// nonce from fresh_nonce has to reach both policy_with_nonce and add_nonce_to_tags for the same
// response, since a browser runs a tag by nonce only when the two values match. Apart from the
// table the functions share no state.
const PackedAsset* AssetTable::find(std::string_view path) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const PackedAsset& a, std::string_view p) { return a.path < p; });
  if (it == entries_.end() || it->path != path) return nullptr;
  return &*it;
}

// Malformed escapes pass through unchanged rather than failing: "a%20b" gives "a b", while "100%"
// and "%4g" stay as they are. A plus sign is not turned into a space.
std::string percent_decode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() + 0 && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// One trailing slash goes before decoding and one leading slash after it, so "/docs/" becomes
// "docs" and "/" becomes "index.html".
const PackedAsset* AssetTable::resolve(std::string_view request_path) const {
  std::string_view trimmed = request_path;
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::string path = percent_decode(trimmed);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";
  // For "docs" this tries "/docs", "/docs.html", "/docs/index.html" and then "/index.html". An
  // unknown path therefore yields the start page, and null comes back only when the table has no
  // "/index.html" either.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    if (const PackedAsset* asset = find("/" + candidate)) return asset;
  }
  return nullptr;
}

std::string mime_type_for(std::string_view path) {
  struct Type {
    std::string_view extension;
    std::string_view mime;
  };
  static constexpr Type types[] = {
      {".html", "text/html"},         {".js", "text/javascript"},     {".mjs", "text/javascript"},
      {".css", "text/css"},           {".json", "application/json"},  {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},      {".png", "image/png"},          {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},        {".webp", "image/webp"},        {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},           {".otf", "font/otf"},           {".woff", "font/woff"},
      {".woff2", "font/woff2"},       {".pdf", "application/pdf"},    {".txt", "text/plain"},
      {".bcmap", "application/octet-stream"}, {".pfb", "application/octet-stream"},
      {".icc", "application/vnd.iccprofile"}, {".map", "application/json"},
  };
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "/v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  std::string extension(path.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& t : types) {
    if (t.extension == extension) {
      std::string mime(t.mime);
      if (mime.starts_with("text/") || mime == "application/json" || mime == "image/svg+xml") mime += ";charset=utf-8";
      return mime;
    }
  }
  return "application/octet-stream";
}

Result<Bytes> brotli_decompress(std::span<const std::uint8_t> compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return make_error("out of memory");
  Bytes out;
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  // This starting value only lets the loop run its first round.
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::uint8_t buffer[65536];
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    // The whole input is offered at once, so a decoder that still asks for more has a truncated
    // stream. That ends the loop and counts as corrupt below.
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.insert(out.end(), buffer, next_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return make_error("corrupt packed asset");
  return out;
}

// Rebuilds the policy directive by directive, dropping empty ones and joining the rest with "; ".
// With nonce N, "script-src 'self';; img-src *" becomes "script-src 'self' 'nonce-N'; img-src *",
// followed in script-src by the hashes, which must arrive already quoted. A directive the policy
// lacks is not added.
std::string policy_with_nonce(const std::string& policy, const std::vector<std::string>& script_hashes,
                              const std::string& nonce) {
  std::string out;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string::npos) end = policy.size();
    std::string directive = policy.substr(start, end - start);
    while (!directive.empty() && directive.front() == ' ') directive.erase(0, 1);
    while (!directive.empty() && directive.back() == ' ') directive.pop_back();
    if (!directive.empty()) {
      std::string name = directive.substr(0, directive.find(' '));
      if (name == "script-src") {
        directive += " 'nonce-" + nonce + "'";
        for (const auto& hash : script_hashes) directive += " " + hash;
      } else if (name == "style-src") {
        directive += " 'nonce-" + nonce + "'";
      }
      if (!out.empty()) out += "; ";
      out += directive;
    }
    // After the last directive end equals the size, so start passes it and the loop stops.
    start = end + 1;
  }
  return out;
}

// Eighteen bytes make six groups of three, which gives 24 base64 characters and no padding.
std::string fresh_nonce() {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::random_device device;
  std::uint8_t raw[18];
  for (auto& b : raw) b = static_cast<std::uint8_t>(device());
  std::string out;
  for (std::size_t i = 0; i < sizeof raw; i += 3) {
    std::uint32_t v = (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2];
    // Shifts of 18, 12, 6 and 0 take the 24 bits six at a time, highest first.
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(alphabet[(v >> shift) & 63]);
  }
  return out;
}

// Copies the text through and inserts the attribute right after the tag name: "<script src"
// becomes "<script nonce="N" src". Only lower-case names match.
std::string add_nonce_to_tags(std::string_view html, const std::string& nonce) {
  std::string out;
  out.reserve(html.size() + 64);
  std::size_t i = 0;
  while (i < html.size()) {
    std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(html.substr(i));
      break;
    }
    out.append(html.substr(i, lt - i));
    bool tag = false;
    for (std::string_view name : {"<script", "<style"}) {
      if (html.compare(lt, name.size(), name) == 0 && lt + name.size() < html.size()) {
        // The character after the name keeps longer names such as "<scripted" out.
        char next = html[lt + name.size()];
        if (next == ' ' || next == '>' || next == '\n' || next == '\t') {
          out.append(name);
          out.append(" nonce=\"" + nonce + "\"");
          i = lt + name.size();
          tag = true;
          break;
        }
      }
    }
    if (!tag) {
      out.push_back('<');
      i = lt + 1;
    }
  }
  return out;
}

}  // namespace varek::framework
