// A small application on the framework alone, for its end-to-end tests and the IPC benchmark: an
// access checker that allows the window and event plugins, and commands that echo bytes and emit
// events. Not shipped.
#include <brotli/encode.h>

#include <cstdio>
#include <string>
#include <thread>

#include "varek/framework/app.h"
#include "varek/framework/command_args.h"

using namespace varek;
using namespace varek::framework;

namespace {

// Answers for the whole probe which commands the page may call: it looks only at the window label
// and the command's name, and ignores the middle argument. A refusal is an error text naming the
// command.
class WindowAndEventChecker : public AccessChecker {
public:
  Result<void> check(std::string_view window_label, std::string_view, std::string_view command) const override {
    // The parentheses make the label a condition for all three alternatives, so another window is
    // refused everything. The bar at the end of each prefix ties the match to the exact plugin
    // name, and of the dialog plugin only "save" passes: "plugin:dialog|open" is refused.
    bool allowed = window_label == "main" &&
                   (command.starts_with("plugin:window|") || command.starts_with("plugin:event|") ||
                    command == "plugin:dialog|save");
    if (!allowed) return make_error("Command " + std::string(command) + " not allowed by ACL");
    return {};
  }
};

const char kPage[] = R"(<!doctype html><html><head><meta charset="utf-8"><title>probe</title></head>
<body><p>probe</p></body></html>)";

// Packs the page with Brotli, the form in which serve_asset expects a packed asset. The buffer is
// first sized for the worst case, as the packed length is known only afterwards.
Bytes compress(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  Bytes out(size);
  // `size` goes in as the room in `out` and comes back as the number of bytes written; the resize
  // below depends on that second value.
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Returns true once the name is one of the probe's own, also when the call was rejected, and false
// with the responder untouched for any other name. The `return responder.reject(...), true` form
// rejects and claims the command in one statement. Each branch answers before it returns.
bool probe_command(const AppHandle& app, const Invocation& call, Responder& responder) {
  CommandArgs args(call);
  if (call.name == "echo_bytes") {
    auto data = args.bytes("data");
    if (!data) return responder.reject(data.error_text()), true;
    responder.resolve_bytes(std::move(*data));
    return true;
  }
  // Sends back just the number, so the bytes cross the boundary in one direction, where echo_bytes
  // carries them both ways.
  if (call.name == "byte_count") {
    auto data = args.bytes("data");
    if (!data) return responder.reject(data.error_text()), true;
    responder.resolve(data->size());
    return true;
  }
  if (call.name == "make_bytes") {
    auto size = call.args.value("size", std::size_t{0});
    Bytes out(size);
    // A pattern the receiver can compute for itself: the cast keeps the low eight bits, so the
    // bytes run 7, 38, 69 and so on, with index 8 giving 255 and index 9 giving 286 - 256 = 30. It
    // repeats every 256 bytes.
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i * 31 + 7);
    responder.resolve_bytes(std::move(out));
    return true;
  }
  if (call.name == "emit") {
    auto event = args.text("event");
    if (!event) return responder.reject(event.error_text()), true;
    // A call without a payload emits JSON null. A name that breaks the event rules comes back as
    // an error and rejects the call.
    auto done = app.emit(*event, call.args.value("payload", nlohmann::json()));
    if (!done) return responder.reject(done.error_text()), true;
    responder.resolve(nullptr);
    return true;
  }
  if (call.name == "save_granted") {
    auto path = args.text("path");
    if (!path) return responder.reject(path.error_text()), true;
    responder.resolve(app.save_grants().was_chosen(*path));
    return true;
  }
  // A copy of the handle used from a thread of its own: its requests are posted to the window
  // thread, and the answer comes back as an event.
  if (call.name == "from_thread") {
    // The handle is captured by value because the detached thread can outlive this call, and with
    // it the reference `app`.
    std::thread([app] {
      auto window = app.get_window("main");
      auto hidden = window ? window->hide() : Result<void>(make_error("no window"));
      auto shown = window ? window->show() : Result<void>(make_error("no window"));
      // The space makes this name invalid, so emit refuses it before anything is sent; its error
      // text then travels as "badName" in the event below.
      auto bad = app.emit("not ok", nullptr);
      (void)app.emit("probe:thread", {{"window", window.has_value()},
                                      {"hidden", hidden ? "ok" : hidden.error_text()},
                                      {"shown", shown ? "ok" : shown.error_text()},
                                      {"badName", bad ? "ok" : bad.error_text()}});
    }).detach();
    // Answers without waiting for the thread; its results reach the page only through the
    // "probe:thread" event.
    responder.resolve(nullptr);
    return true;
  }
  if (call.name == "ping") {
    responder.resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace

int main() {
  // The asset entry below holds a pointer and a length into these bytes, so they must be built
  // first and stay alive and unchanged while the application runs.
  static const Bytes page = compress(kPage);
  static const PackedAsset assets[] = {{"/index.html", {page.data(), page.size()}}};
  AppContext context;
  context.config.product_name = "probe";
  context.config.identifier = "org.varek.probe";
  WindowSettings main;
  main.label = "main";
  main.title = "probe";
  main.visible = true;
  context.config.window_settings.push_back(main);
  context.config.content_security_policy = "default-src 'self'; script-src 'self'; style-src 'self'";
  context.assets.entries = assets;
  // The policy above allows scripts from 'self' only, which does not cover inline ones; the
  // injected scripts are let through by their hashes, which serve_asset hands to the policy with
  // each page.
  context.assets.global_script_hashes = Builder::injected_script_hashes();
  context.access = std::make_shared<WindowAndEventChecker>();

  Builder builder;
  builder.plugin(dialog_plugin()).invoke_handler(
      [](const AppHandle& app, const Invocation& call, std::shared_ptr<Responder> responder) {
        // Passing a plain reference is enough because probe_command answers before it returns; a
        // command that answered later would have to keep the shared pointer.
        return probe_command(app, call, *responder);
      });
  if (auto ran = builder.run(std::move(context)); !ran) {
    std::fprintf(stderr, "probe: %s\n", ran.error_text().c_str());
    return 101;
  }
  return 0;
}
