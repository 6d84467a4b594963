// Fetching over HTTPS for the updater: https only (redirects too), certificates and host names
// verified, a cap on the body, a time-out for small documents and a stall limit for downloads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "varek/framework/result.h"

namespace varek::framework {

struct HttpsSettings {
  // A CA file trusted besides the system's store; empty: the system's store alone.
  std::string ca_file;
};

// Receives a download's body.
class DownloadSink {
public:
  virtual ~DownloadSink() = default;
  // Once, before any bytes: the length the server announced, if any.
  virtual Result<void> started(std::optional<std::uint64_t> content_length) = 0;
  // A failure stops the transfer and becomes its error.
  virtual Result<void> received(const std::uint8_t* data, std::size_t size) = 0;
};

class HttpsClient {
public:
  virtual ~HttpsClient() = default;
  // A small document; the whole exchange must end within `timeout`.
  virtual Result<Bytes> get(const std::string& url, std::size_t max_bytes, std::chrono::milliseconds timeout) = 0;
  // A large body streamed to the sink; fails when no byte arrives for `stall`, so a slow but
  // steady link still finishes. `cancelled` stops it at the next chance.
  virtual Result<void> download(const std::string& url, std::size_t max_bytes, std::chrono::milliseconds stall,
                                DownloadSink& sink, const std::atomic<bool>& cancelled) = 0;
};

// libcurl's client. Create it on the window thread before any worker uses it.
std::shared_ptr<HttpsClient> make_https_client(HttpsSettings settings);

// "https://" followed by something, in any letter case.
bool is_https_url(std::string_view url);

}  // namespace varek::framework
