// libcurl behind HttpsClient: the protocol is limited to https for the request and every redirect,
// peers and host names are verified (against the system's store and, when set, one extra CA file),
// bodies are capped both by the announced length and by counting, and transfers are bounded by a
// total time-out or by a stall limit.
#include "varek/framework/https_fetch.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace varek::framework {
namespace {

// Fetches an https address with one blocking libcurl transfer, either into memory or piece by
// piece into a sink. Each public call keeps a Transfer on its own stack and passes it to perform,
// which sets the options, runs the transfer and turns the outcome into a result. The callbacks run
// inside that call and note in the Transfer why they stopped. perform reads those notes before
// libcurl's code, which says only that a callback refused. Either body or sink is set, and on_body
// relies on that.
struct Transfer {
  std::size_t max_bytes = 0;
  std::size_t received = 0;
  bool too_large = false;
  DownloadSink* sink = nullptr;
  Bytes* body = nullptr;
  CURL* curl = nullptr;
  bool started = false;
  std::optional<Error> sink_error;
  const std::atomic<bool>* cancelled = nullptr;
  // A download's stall limit: no byte for this long ends it.
  std::optional<std::chrono::milliseconds> stall;
  std::chrono::steady_clock::time_point last_byte = std::chrono::steady_clock::now();
  bool stalled = false;
};

Result<void> announce_start(Transfer& transfer) {
  if (transfer.started || !transfer.sink) return {};
  transfer.started = true;
  // Stays negative when the server stated no length, as with a chunked answer; the sink then gets
  // no length instead of zero.
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return transfer.sink->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                            : std::nullopt);
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  // received never passes max_bytes, so this subtraction cannot wrap, while a sum of received and
  // bytes could. With a limit of 100 and 90 received, a piece of 10 is taken and one of 11 is
  // refused whole.
  if (bytes > transfer.max_bytes - transfer.received) {
    transfer.too_large = true;
    return 0;
  }
  transfer.received += bytes;
  transfer.last_byte = std::chrono::steady_clock::now();
  auto* first = reinterpret_cast<const std::uint8_t*>(data);
  if (transfer.body) {
    transfer.body->insert(transfer.body->end(), first, first + bytes);
    return bytes;
  }
  if (auto begun = announce_start(transfer); !begun) {
    // The sink's own error is kept here because libcurl turns the short return into a plain write
    // error.
    transfer.sink_error = begun.error();
    return 0;
  }
  if (auto taken = transfer.sink->received(first, bytes); !taken) {
    transfer.sink_error = taken.error();
    return 0;
  }
  return bytes;
}

// Called by libcurl at least once a second, also while nothing arrives.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (transfer.cancelled && transfer.cancelled->load()) return 1;
  // Only body bytes move last_byte on, so connecting, waiting for headers and following redirects
  // count towards the limit too. The check runs about once a second, so a limit of 5000 ms may end
  // the transfer nearer to 6 seconds.
  if (transfer.stall && std::chrono::steady_clock::now() - transfer.last_byte > *transfer.stall) {
    transfer.stalled = true;
    return 1;
  }
  return 0;
}

class CurlClient : public HttpsClient {
public:
  explicit CurlClient(HttpsSettings settings) : settings_(std::move(settings)) {}

  Result<Bytes> get(const std::string& url, std::size_t max_bytes, std::chrono::milliseconds timeout) override {
    Bytes body;
    Transfer transfer;
    transfer.max_bytes = max_bytes;
    transfer.body = &body;
    auto done = perform(url, transfer, [&](CURL* curl) {
      // Bounds the whole transfer, redirects included; libcurl reads zero as no limit.
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    });
    if (!done) return done.error();
    return body;
  }

  Result<void> download(const std::string& url, std::size_t max_bytes, std::chrono::milliseconds stall,
                        DownloadSink& sink, const std::atomic<bool>& cancelled) override {
    Transfer transfer;
    transfer.max_bytes = max_bytes;
    transfer.sink = &sink;
    transfer.cancelled = &cancelled;
    transfer.stall = stall;
    auto done = perform(url, transfer, [&](CURL* curl) {
      // No total time-out: a slow link still finishes as long as bytes keep coming (libcurl's own
      // low-speed check averages over several seconds, so the stall is timed here).
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(stall.count()));
      // libcurl leaves progress calls off by default; without this line neither cancelling nor the
      // stall limit would work.
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    });
    if (!done) return done;
    return announce_start(transfer);
  }

private:
  template <class Configure>
  Result<void> perform(const std::string& url, Transfer& transfer, Configure configure) {
    // Checks the first address; redirect targets are held to https by the protocol options below.
    if (!is_https_url(url)) return make_error("refused a non-https address: " + url);
    CURL* curl = curl_easy_init();
    if (!curl) return make_error("the HTTPS client could not be created");
    transfer.curl = curl;
    transfer.last_byte = std::chrono::steady_clock::now();
    // libcurl writes into this buffer during the transfer, so it must outlive the handle. It
    // starts empty so that an unused buffer adds nothing to the error text.
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.ca_file.c_str());
    // Keeps libcurl from using signals for time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Ends the transfer at a status of 400 or above, so an error page is not delivered as content.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "varek-reader-updater");
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.max_bytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    // Runs after the shared options, so a caller's settings add to them or override them.
    configure(curl);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // The order matters: a sink failure and an oversized body both end as a write error, and a
    // stall ends with the same code as a cancellation. The specific notes must therefore be read
    // before the code.
    if (transfer.sink_error) return *transfer.sink_error;
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
      return make_error("the response is larger than " + std::to_string(transfer.max_bytes) + " bytes");
    }
    if (transfer.stalled) {
      return make_error("Timeout was reached: no data arrived for " + std::to_string(transfer.stall->count()) + " ms");
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) return make_error("the download was cancelled");
    if (code != CURLE_OK) {
      std::string text = curl_easy_strerror(code);
      if (message[0]) text += std::string(": ") + message;
      return make_error(text);
    }
    // Catches what libcurl counts as success but is not a full answer, such as 204 or 206.
    if (status != 200) return make_error("the server answered " + std::to_string(status));
    return {};
  }

  HttpsSettings settings_;
};

}  // namespace

bool is_https_url(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

std::shared_ptr<HttpsClient> make_https_client(HttpsSettings settings) {
  static std::once_flag initialised;
  // Global set-up has to come before the first handle; call_once makes clients created at the same
  // time on other threads wait for it.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return std::make_shared<CurlClient>(std::move(settings));
}

}  // namespace varek::framework
