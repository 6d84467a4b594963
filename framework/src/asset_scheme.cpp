// Our own scheme: the packed assets with their security policy, and the routing of its other
// paths to the page bridge and to dropped files.
#include <string>
#include <string_view>

#include <libsoup/soup.h>

#include "bootstrap_script.h"
#include "gtk_app.h"
#include "gtk_app_parts.h"

namespace varek::framework {
namespace {
// The body of a routed 404, put in place of whatever the route wrote.
constexpr std::string_view kNotFound = "Not Found";
}  // namespace

// Hands the text to GLib without copying its bytes: the string moves to the heap, the GBytes
// points into it, and the free function deletes the string when the last reference goes. The
// string must not be changed after this, since that could move its buffer.
GBytes* bytes_from(std::string text) {
  auto* owned = new std::string(std::move(text));
  return g_bytes_new_with_free_func(owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
                                    owned);
}

GBytes* bytes_from(Bytes data) {
  auto* owned = new Bytes(std::move(data));
  return g_bytes_new_with_free_func(owned->data(), owned->size(), [](gpointer p) { delete static_cast<Bytes*>(p); },
                                    owned);
}

// Takes over the caller's reference to `body` and releases it at the end, so callers pass fresh
// bytes and must not use or release them afterwards.
void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type, GBytes* body,
                    const std::vector<std::pair<std::string, std::string>>& headers) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), soup_status_get_phrase(status));
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", content_type.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  // The response takes ownership of the header list here, which is why it is not among the objects
  // released below.
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  static_cast<GtkApp*>(data)->serve_scheme(request);
}

// Picks the handler by path, most specific first: the bridge by exact match, dropped files by
// prefix, then the registered routes, and the packed assets for whatever is left, a null path
// included.
void GtkApp::serve_scheme(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (path && std::string_view(path) == kIpcPath) {
    if (method && std::string_view(method) == "POST") {
      serve_ipc(request);
    } else {
      finish_request(request, 405, "text/plain", bytes_from(std::string("method not allowed")));
    }
    return;
  }
  if (path && std::string_view(path).starts_with(kDropPath)) {
    // The handler gets only what follows the prefix.
    serve_dropped_file(request, std::string_view(path).substr(std::string_view(kDropPath).size()));
    return;
  }
  if (path) {
    // The first matching prefix ends the search, even when its answer is a 404: such a path never
    // falls through to the assets. Where one prefix begins another, their order in routes_
    // decides.
    for (const auto& [prefix, route] : routes_) {
      if (!std::string_view(path).starts_with(prefix)) continue;
      SchemeAnswer answer;
      // For a method other than GET the route is not called, and the answer goes out with its
      // default values.
      if (method && std::string_view(method) == "GET") answer = route(handle(), std::string_view(path).substr(prefix.size()));
      if (answer.status == 404) answer.body.assign(kNotFound.begin(), kNotFound.end());
      finish_request(request, answer.status, answer.content_type, bytes_from(std::move(answer.body)), answer.headers);
      return;
    }
  }
  serve_asset(request);
}

void GtkApp::serve_asset(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const PackedAsset* asset = assets_.resolve(path ? path : "/");
  if (!asset) {
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(std::string("Not Found")));
    return;
  }
  // Unpacked anew for each request; bytes that cannot be unpacked give a 500 with the reason as
  // its body.
  auto data = brotli_decompress(asset->brotli);
  if (!data) {
    finish_request(request, 500, "text/plain;charset=utf-8", bytes_from(data.error_text()));
    return;
  }
  std::string asset_path(asset->path);
  // The web view may keep a copy but must revalidate it before using it again.
  std::vector<std::pair<std::string, std::string>> headers = {{"Cache-Control", "no-cache"}};
  if (asset_path.ends_with(".html")) {
    // One nonce per response, used in both the policy header and the tags. The two must agree, or
    // the policy would block the page's own tagged elements.
    std::string nonce = fresh_nonce();
    // A copy, because the page's own hashes are appended to it; the list in the context is shared
    // by all pages and must not grow with each request.
    std::vector<std::string> hashes = context_.assets.global_script_hashes;
    if (auto page = context_.assets.page_script_hashes.find(asset_path); page != context_.assets.page_script_hashes.end()) {
      hashes.insert(hashes.end(), page->second.begin(), page->second.end());
    }
    // With no policy configured the header is left out, though the tags below still get their
    // nonce.
    if (!context_.config.content_security_policy.empty()) {
      headers.emplace_back("Content-Security-Policy",
                           policy_with_nonce(context_.config.content_security_policy, hashes, nonce));
    }
    std::string html = add_nonce_to_tags(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), nonce);
    finish_request(request, 200, mime_type_for(asset_path), bytes_from(std::move(html)), headers);
    return;
  }
  // Other assets go out unaltered, so the unpacked buffer is moved into the answer instead of
  // copied.
  finish_request(request, 200, mime_type_for(asset_path), bytes_from(std::move(*data)), headers);
}

}  // namespace varek::framework
