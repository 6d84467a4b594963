// The updater plugin: "check" fetches the manifest and offers a newer version as a resource,
// "download" streams its package into the private update folder and verifies it, "install" puts it
// in place of the running executable, and "take_failed_update" answers, once, the version whose
// start failed and was rolled back (or null). Network and file work runs on worker threads; answers
// and progress events are posted back to the window thread. The application handle and the
// responder travel with the answer, so that neither is released off the window thread.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

#include "main_loop.h"
#include "resources.h"
#include "varek/framework/command_args.h"
#include "varek/framework/https_fetch.h"
#include "varek/framework/minisign.h"
#include "varek/framework/restart.h"
#include "varek/framework/semantic_version.h"
#include "varek/framework/update_install.h"
#include "varek/framework/update_manifest.h"

namespace varek::framework {
namespace {

// Commands start on the window thread, which reads the settings and, before a package is fetched
// or installed, the key and signature; slow work then goes to a detached worker that posts its
// outcome back. A check turns an offer into a FoundUpdate resource, whose id the page passes to
// the later commands. That object carries the state between them: the busy flag, the cancel flag
// and the verified package. KeptDownloads links the offers to the cleanup that a check does, and
// the count of active downloads holds that cleanup off. A package is verified while it arrives and
// again while it is installed.
constexpr std::size_t kManifestCap = 1u << 20;
// 512 MiB, or 536,870,912 bytes, against 1 MiB for a manifest; each is handed to the client as the
// cap of one fetch.
constexpr std::size_t kPackageCap = std::size_t{512} << 20;
// Both time-outs are defaults that a positive timeout argument replaces: 15 seconds for each
// endpoint's manifest fetch, 120 seconds as the stall limit of a download.
constexpr long long kCheckTimeoutMs = 15000;
constexpr long long kStallTimeoutMs = 120000;
// A new version that cannot print its version in this time is taken as unable to run.
constexpr std::chrono::milliseconds kRunCheckLimit{20000};
// Progress events are joined so that the page redraws a few times a second, not per network chunk.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;
  bool require_signed_version = false;
};

// Read anew by each command that needs settings, with wrongly typed values treated as absent. An
// endpoint list of one text and one number keeps the text alone, and a list without any text ends
// in the same error as a missing one.
Result<UpdaterSettings> read_settings(const nlohmann::json& plugin_settings) {
  auto updater = plugin_settings.find("updater");
  if (updater == plugin_settings.end() || !updater->is_object()) return make_error("the updater is not configured");
  UpdaterSettings settings;
  if (auto endpoints = updater->find("endpoints"); endpoints != updater->end() && endpoints->is_array()) {
    for (const auto& endpoint : *endpoints) {
      if (endpoint.is_string()) settings.endpoints.push_back(endpoint.get<std::string>());
    }
  }
  if (settings.endpoints.empty()) return make_error("the updater has no endpoints");
  // A missing key is no error here, since a check needs only the endpoints; the key text is first
  // parsed in verification_for.
  if (auto key = updater->find("pubkey"); key != updater->end() && key->is_string()) settings.pubkey = key->get<std::string>();
  if (auto required = updater->find("requireSignedVersion"); required != updater->end() && required->is_boolean()) {
    settings.require_signed_version = required->get<bool>();
  }
  return settings;
}

// A time-out argument in milliseconds, or the default.
std::chrono::milliseconds timeout_argument(const Invocation& call, long long fallback) {
  auto it = call.args.find("timeout");
  // Zero, a negative number or a value that is not a number gives the fallback; a fraction is cut
  // off, so 2500.7 becomes 2500 ms.
  if (it != call.args.end() && it->is_number() && it->get<double>() > 0) {
    return std::chrono::milliseconds(static_cast<long long>(it->get<double>()));
  }
  return std::chrono::milliseconds(fallback);
}

// The packages that offers keep for a later install. A check removes only the downloads that none
// keeps: the page checks again on focus, between a download and its install.
class KeptDownloads {
public:
  void keep(const std::filesystem::path& package) {
    std::lock_guard lock(mutex_);
    packages_.insert(package);
  }
  void release(const std::filesystem::path& package) {
    std::lock_guard lock(mutex_);
    packages_.erase(package);
  }
  // The set compares paths as they are written. The cleanup asks with data_dir / "updates" / name,
  // so a package kept under another spelling of that path would not be found and would be deleted.
  bool holds(const std::filesystem::path& package) const {
    std::lock_guard lock(mutex_);
    return packages_.count(package) > 0;
  }

private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> packages_;
};

// A found update, held by the page through its resource id until installed or released.
class FoundUpdate : public Resource {
public:
  FoundUpdate(UpdateOffer offer, std::shared_ptr<KeptDownloads> kept) : offer(std::move(offer)), kept_(std::move(kept)) {}
  // The flag reaches a running download through the job's shared pointer and is never cleared, so
  // a closed offer stays cancelled. A package already kept goes too, as no destructor would delete
  // it later.
  void close() override {
    cancelled->store(true);
    forget_download();
  }
  // An offer holds at most one package: an earlier one is deleted and released before the new path
  // takes its place.
  void keep_download(const std::filesystem::path& package) {
    forget_download();
    downloaded_ = package;
    kept_->keep(package);
  }
  // An empty path means that nothing is kept, so a second call does nothing. The path is cleared
  // last because both steps before it still need it.
  void forget_download() {
    if (downloaded_.empty()) return;
    ::unlink(downloaded_.c_str());
    kept_->release(downloaded_);
    downloaded_.clear();
  }
  const std::filesystem::path& downloaded() const { return downloaded_; }

  UpdateOffer offer;
  // Shared rather than a plain member, so that a worker reads it through its job without touching
  // the rest of the offer.
  std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  // Set on the window thread before a worker starts and cleared in its posted answer. In between,
  // idle_update refuses another download or install of the same offer.
  bool busy = false;

private:
  std::shared_ptr<KeptDownloads> kept_;
  std::filesystem::path downloaded_;  // set once a download verified
};

// Handed to the worker by value; each pass over the package bytes builds its own ContentVerifier
// from it.
struct Verification {
  MinisignPublicKey key;
  MinisignSignature signature;
};

// Everything about the signature that needs no package bytes.
Result<Verification> verification_for(const UpdaterSettings& settings, const UpdateOffer& offer) {
  auto key = read_minisign_public_key(settings.pubkey);
  if (!key) return key.error();
  auto signature = read_minisign_signature(offer.signature);
  if (!signature) return signature.error();
  // Stays empty unless the settings demand a signed version, and the envelope check then gets no
  // version to compare.
  std::optional<std::string> version;
  if (settings.require_signed_version) version = offer.version;
  if (auto envelope = check_signature_envelope(*key, *signature, version); !envelope) return envelope.error();
  return Verification{*key, *signature};
}

void emit_to_window(const AppHandle& app, const std::string& label, const std::string& event,
                    const nlohmann::json& payload) {
  // The name is empty when the page gave no onEvent; progress is then dropped here rather than at
  // each caller. The result of the emit is ignored, so that lost progress does not fail a
  // download.
  if (event.empty()) return;
  (void)app.services().emit_to_window(label, event, payload);
}

// Writes the package to its file, feeds the verifier and reports progress to the page.
class PackageSink : public DownloadSink {
public:
  PackageSink(int fd, ContentVerifier& verifier, std::function<void(nlohmann::json)> report)
      : fd_(fd), verifier_(verifier), report_(std::move(report)) {}

  Result<void> started(std::optional<std::uint64_t> length) override {
    nlohmann::json data = nlohmann::json::object();
    // Left out, not sent as zero, when the length is unknown.
    if (length) data["contentLength"] = *length;
    report_({{"event", "Started"}, {"data", data}});
    last_ = std::chrono::steady_clock::now();
    return {};
  }
  Result<void> received(const std::uint8_t* data, std::size_t size) override {
    // Fed before the loop, because the loop moves data on and counts size down to zero. The
    // verifier thus sees each byte once, however often the write is split.
    verifier_.update(data, size);
    while (size > 0) {
      // A write may take only a part: of 16,384 bytes with 10,000 written, the next round starts
      // at offset 10,000 with 6,384 left. A write interrupted by a signal is repeated unchanged.
      ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return make_error(std::string("write: ") + std::strerror(errno));
      }
      data += n;
      size -= static_cast<std::size_t>(n);
      pending_ += static_cast<std::size_t>(n);
    }
    // With 16,384-byte chunks every 10 ms, the fifth one after a report brings the gap to 50 ms,
    // and one event carries all 81,920 bytes. The interval is looked at only when data arrives,
    // which is why download_package flushes once more at the end.
    if (std::chrono::steady_clock::now() - last_ >= kProgressInterval) flush();
    return {};
  }
  // The length sent is what was written since the last event, not a running total, so the page has
  // to add the values up.
  void flush() {
    if (pending_ > 0) report_({{"event", "Progress"}, {"data", {{"chunkLength", pending_}}}});
    pending_ = 0;
    last_ = std::chrono::steady_clock::now();
  }

private:
  int fd_;
  ContentVerifier& verifier_;
  std::function<void(nlohmann::json)> report_;
  std::size_t pending_ = 0;
  std::chrono::steady_clock::time_point last_;
};

struct DownloadJob {
  AppHandle app;
  std::string label;
  std::string event;
  std::filesystem::path data_dir;
  std::string url;
  std::chrono::milliseconds stall{kStallTimeoutMs};
  Verification verification;
  std::shared_ptr<std::atomic<bool>> cancelled;
  std::string version;
};

// On a worker: the package into a new private file, verified. Answers the file's path.
Result<std::filesystem::path> download_package(std::shared_ptr<HttpsClient> client, const DownloadJob& job) {
  auto folder = prepare_update_folder(job.data_dir);
  if (!folder) return folder.error();
  auto file = create_private_file(*folder, ".download");
  if (!file) return file.error();
  // Called on the worker, so it only posts. The captures are copies, as a posted event may run
  // after this function has returned.
  auto report = [app = job.app, label = job.label, event = job.event](nlohmann::json payload) {
    post_to_main_loop([app, label, event, payload = std::move(payload)] { emit_to_window(app, label, event, payload); });
  };
  ContentVerifier verifier(job.verification.key, job.verification.signature);
  PackageSink sink(file->fd, verifier, report);
  // The way out for failures while the descriptor is open: it closes and deletes the file, so that
  // no partial or unverified package stays behind.
  auto fail = [&](Error error) -> Result<std::filesystem::path> {
    ::close(file->fd);
    ::unlink(file->path.c_str());
    return error;
  };
  if (auto done = client->download(job.url, kPackageCap, job.stall, sink, *job.cancelled); !done) return fail(done.error());
  sink.flush();
  if (auto verdict = verifier.finish(); !verdict) return fail(verdict.error());
  // Write errors that the system has held back can show up at the sync, before the package is
  // reported as finished.
  if (::fsync(file->fd) != 0) return fail(make_error(std::string("sync: ") + std::strerror(errno)));
  // Once close has been called the descriptor must not be closed again, even if close reports an
  // error, so this exit does its own cleanup instead of calling fail.
  if (::close(file->fd) != 0) {
    ::unlink(file->path.c_str());
    return make_error(std::string("close: ") + std::strerror(errno));
  }
  // Sent once the file is verified and stored; for download_and_install the installation is still
  // to come.
  report({{"event", "Finished"}});
  return file->path;
}

// On a worker: the downloaded package, checked again as it is copied, over the executable once it
// has shown that it runs here and is the version the manifest announced.
Result<void> install_package(const std::filesystem::path& package, const Verification& verification,
                             const std::string& version) {
  auto target = running_executable();
  if (!target) return target.error();
  // Two callbacks below need the same verifier, one to feed it and one to ask for the verdict, and
  // the shared pointer keeps it alive for both. It is new for each install, since the one used
  // during the download has already been finished.
  auto verifier = std::make_shared<ContentVerifier>(verification.key, verification.signature);
  PackageCheck check{[verifier](const std::uint8_t* data, std::size_t size) { verifier->update(data, size); },
                     [verifier] { return verifier->finish(); },
                     [version](const std::filesystem::path& program) {
                       // The announced version is parsed and printed back, so that the expected
                       // text has the form version_text gives; a version that does not parse is
                       // used as announced.
                       auto shown = parse_semantic_version(version);
                       return check_program_version(program, shown ? version_text(*shown) : version, kRunCheckLimit);
                     }};
  return install_executable(package, *target, check);
}

// Downloads that a crash or a cancelled run left behind: while nothing downloads, every package that
// no offer keeps.
void remove_stale_downloads(const std::filesystem::path& data_dir, const KeptDownloads& kept) {
  std::error_code error;
  // If the folder does not exist yet, the iterator starts at its end and the loop does nothing.
  for (const auto& entry : std::filesystem::directory_iterator(data_dir / "updates", error)) {
    if (entry.path().extension() == ".download" && entry.is_regular_file(error) && !kept.holds(entry.path())) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

// Holds what outlasts a single command. Its methods and the posted answers run on the window
// thread, so the download count and the offers' busy flags need no lock.
class UpdaterPlugin : public Plugin {
public:
  explicit UpdaterPlugin(UpdaterTransport transport) : client_(make_https_client(HttpsSettings{transport.ca_file})) {
    // Read now, before anything could be installed over it.
    (void)running_executable();
  }
  std::string name() const override { return "updater"; }

  // True means that the command was recognised, not that it succeeded: failures are answered
  // through the responder, often after this has returned. take_failed answers at once without a
  // worker and so only borrows the responder.
  bool handle(const AppHandle& app, const std::string& label, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    if (command == "check") return check(app, call, std::move(responder)), true;
    if (command == "download") return download(app, label, call, std::move(responder), false), true;
    if (command == "install") return install(app, call, std::move(responder)), true;
    if (command == "download_and_install") return download(app, label, call, std::move(responder), true), true;
    if (command == "take_failed_update") return take_failed(app, *responder), true;
    return false;
  }

private:
  void check(const AppHandle& app, const Invocation& call, std::shared_ptr<Responder> responder) {
    auto settings = read_settings(app.plugin_settings());
    if (!settings) return responder->reject(settings.error_text());
    SemanticVersion current = app.context().package_info.version;
    auto timeout = timeout_argument(call, kCheckTimeoutMs);
    // A package still being downloaded is not yet in kept_, so the cleanup would delete it under
    // its worker; hence it is skipped while a download runs. An unknown data folder skips the
    // cleanup too, but does not fail the check.
    if (auto data_dir = app.app_data_dir(); data_dir && !downloading()) remove_stale_downloads(*data_dir, *kept_);
    std::thread([client = client_, kept = kept_, endpoints = settings->endpoints, current, timeout, app,
                 responder = std::move(responder)]() mutable {
      Result<std::optional<UpdateOffer>> outcome = make_error("the updater has no endpoints");
      for (const auto& endpoint : endpoints) {
        // Endpoints are tried in order, and only a failed fetch moves on to the next. With the
        // first unreachable and the second answering, the second decides; if both fail, the page
        // gets the second error. The time-out is given whole to each fetch.
        auto body = client->get(endpoint, kManifestCap, timeout);
        if (!body) {
          outcome = body.error();
          continue;
        }
        outcome = read_update_manifest(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()),
                                       current, update_target());
        // The first body that arrives settles the outcome, even if it cannot be read as a manifest
        // or offers nothing newer.
        break;
      }
      post_to_main_loop([outcome = std::move(outcome), current, kept = std::move(kept), responder = std::move(responder),
                         app = std::move(app)]() mutable {
        if (!outcome) return responder->reject(outcome.error_text());
        if (!*outcome) return responder->resolve(nullptr);
        UpdateOffer& offer = **outcome;
        // Filled before the offer is moved into the resource; the other way round, the answer
        // would be built from a moved-from offer.
        nlohmann::json answer = {{"currentVersion", version_text(current)}, {"version", offer.version},
                                 {"date", offer.date},  {"body", offer.notes}, {"rawJson", offer.raw}};
        answer["rid"] = resource_table().add(std::make_shared<FoundUpdate>(std::move(offer), std::move(kept)));
        responder->resolve(answer);
      });
    }).detach();
  }

  // The gate that download and install pass first: the id must belong to a FoundUpdate in the
  // table with no work under way. A busy offer is an error for the page, not a wait.
  Result<std::shared_ptr<FoundUpdate>> idle_update(const Invocation& call, const std::string& command) {
    auto rid = resource_id_argument(call, command);
    if (!rid) return rid.error();
    auto update = resource_table().get_as<FoundUpdate>(*rid);
    if (!update) return make_error("resource id " + std::to_string(*rid) + " is invalid");
    if (update->busy) return make_error("the update is being downloaded or installed");
    return update;
  }

  void download(const AppHandle& app, const std::string& label, const Invocation& call,
                std::shared_ptr<Responder> responder, bool then_install) {
    const char* command = then_install ? "download_and_install" : "download";
    auto update = idle_update(call, command);
    if (!update) return responder->reject(update.error_text());
    auto settings = read_settings(app.plugin_settings());
    if (!settings) return responder->reject(settings.error_text());
    // Built before any network work, so a malformed key or signature is refused without fetching
    // the package.
    auto verification = verification_for(*settings, (*update)->offer);
    if (!verification) return responder->reject(verification.error_text());
    auto data_dir = app.app_data_dir();
    if (!data_dir) return responder->reject(data_dir.error_text());
    std::string event;
    // Without onEvent, or with a value that is not text, the download runs silently; an empty text
    // is rejected as an invalid name.
    if (auto it = call.args.find("onEvent"); it != call.args.end() && it->is_string()) {
      event = it->get<std::string>();
      if (!is_valid_event_name(event)) {
        return responder->reject("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
      }
    }
    std::shared_ptr<FoundUpdate> held = *update;
    // Refusals end above, because from here the offer's state changes: the earlier package is
    // dropped, and busy and the count are put back only in the posted answer. An early return
    // added below would leave the offer busy.
    held->forget_download();
    held->busy = true;
    ++active_downloads_;
    DownloadJob job{app, label, event, *data_dir, held->offer.url, timeout_argument(call, kStallTimeoutMs),
                    *verification, held->cancelled, held->offer.version};
    std::thread([this, client = client_, job = std::move(job), held = std::move(held), then_install,
                 responder = std::move(responder)]() mutable {
      auto package = download_package(client, job);
      // Keeps its default, success, when the install is skipped. The answer reads it only after it
      // has ruled out a failed download and a cancelled offer, so a skipped install is not noted
      // as done.
      Result<void> installed;
      if (package && then_install && !job.cancelled->load()) {
        installed = install_package(*package, job.verification, job.version);
        ::unlink(package->c_str());
      }
      post_to_main_loop([this, package = std::move(package), installed = std::move(installed), held = std::move(held),
                         then_install, responder = std::move(responder), app = std::move(job.app)]() mutable {
        held->busy = false;
        // Lowered here and not on the worker: keep_download follows in the same turn of the window
        // thread, so no check can run its cleanup between the two and delete the fresh package.
        --active_downloads_;
        if (!package) return responder->reject(package.error_text());
        if (held->cancelled->load()) {
          if (!then_install) ::unlink(package->c_str());
          return responder->reject("the update was released");
        }
        if (then_install) {
          if (!installed) return responder->reject(installed.error_text());
          note_installed_update(held->offer.version);
        } else {
          held->keep_download(*package);
        }
        responder->resolve(nullptr);
      });
    }).detach();
  }

  void install(const AppHandle& app, const Invocation& call, std::shared_ptr<Responder> responder) {
    auto update = idle_update(call, "install");
    if (!update) return responder->reject(update.error_text());
    std::shared_ptr<FoundUpdate> held = *update;
    if (held->downloaded().empty()) return responder->reject("the update has not been downloaded");
    auto settings = read_settings(app.plugin_settings());
    if (!settings) return responder->reject(settings.error_text());
    auto verification = verification_for(*settings, held->offer);
    if (!verification) return responder->reject(verification.error_text());
    // An install does not raise active_downloads_: its package is already in kept_, so the cleanup
    // of a check leaves the file alone.
    held->busy = true;
    std::filesystem::path package = held->downloaded();
    std::string version = held->offer.version;
    std::thread([held = std::move(held), package = std::move(package), verification = std::move(*verification), app,
                 version = std::move(version), responder = std::move(responder)]() mutable {
      auto installed = install_package(package, verification, version);
      post_to_main_loop([installed = std::move(installed), held = std::move(held), responder = std::move(responder),
                         app = std::move(app)]() mutable {
        held->busy = false;
        // A failed install returns before the package is dropped, so the page can call install
        // again without a new download.
        if (!installed) return responder->reject(installed.error_text());
        held->forget_download();
        note_installed_update(held->offer.version);
        responder->resolve(nullptr);
      });
    }).detach();
  }

  void take_failed(const AppHandle& app, Responder& responder) {
    auto data_dir = app.app_data_dir();
    if (!data_dir) return responder.reject(data_dir.error_text());
    auto version = take_failed_update(*data_dir);
    if (!version) return responder.resolve(nullptr);
    responder.resolve(*version);
  }

  bool downloading() const { return active_downloads_ > 0; }

  // Workers copy this pointer, so the client lives as long as one of them uses it.
  std::shared_ptr<HttpsClient> client_;
  std::shared_ptr<KeptDownloads> kept_ = std::make_shared<KeptDownloads>();
  // Downloads under way, counted on the window thread.
  int active_downloads_ = 0;
};

}  // namespace

std::unique_ptr<Plugin> updater_plugin(UpdaterTransport transport) {
  return std::make_unique<UpdaterPlugin>(std::move(transport));
}

}  // namespace varek::framework
