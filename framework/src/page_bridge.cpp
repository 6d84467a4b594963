// The page bridge: calls arrive as script messages with reply, or as raw POST bodies on our scheme
// when they carry bytes; each is answered exactly once.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include <libsoup/soup.h>

#include "bootstrap_script.h"
#include "gtk_app.h"
#include "gtk_app_parts.h"
#include "varek/framework/bridge_reader.h"
#include "varek/framework/json_text.h"

namespace varek::framework {
namespace {

// Answers exactly once; later answers are dropped.
class OnceResponder : public Responder {
public:
  void resolve(const nlohmann::json& value) final {
    if (take()) ok(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  void resolve_json_text(std::string text) final {
    if (take()) ok(std::move(text));
  }
  void resolve_bytes(Bytes bytes) final {
    if (take()) ok_bytes(std::move(bytes));
  }
  void reject(const std::string& error) final {
    if (take()) failed(error);
  }
  void reject_coded(const std::string& code, const std::string& message) final {
    if (take()) failed_coded(coded_error_json(code, message));
  }

protected:
  virtual void ok(std::string json_text) = 0;
  virtual void ok_bytes(Bytes bytes) { ok(bytes_to_json_array(bytes)); }
  virtual void failed(const std::string& error) = 0;
  virtual void failed_coded(const std::string& error_json) = 0;

private:
  bool take() {
    if (answered_) return false;
    answered_ = true;
    return true;
  }
  bool answered_ = false;
};

class MessageResponder : public OnceResponder {
public:
  MessageResponder(WebKitScriptMessageReply* reply, JSCContext* context, bool bytes_result)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        bytes_result_(bytes_result) {}
  ~MessageResponder() override {
    if (!sent_) failed("the call was dropped without an answer");
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

protected:
  void ok(std::string json_text) override { send_text(tagged('1', std::move(json_text))); }
  void failed(const std::string& error) override { send_text(tagged('0', error)); }
  void failed_coded(const std::string& error_json) override { send_text(tagged('3', error_json)); }
  // A raw byte result travels as Base64 text, which the page decodes natively.
  void ok_bytes(Bytes bytes) override {
    if (!bytes_result_) return ok(bytes_to_json_array(bytes));
    send_text(base64_encode(bytes, "2"));
  }

private:
  // The answer's kind, then its text, put in front of the text in place: a copy of a list of
  // 10,000 books took 20 ms on the window thread.
  static std::string tagged(char kind, std::string text) {
    text.insert(text.begin(), kind);
    return text;
  }

  // From bytes, so that a long text stays 8-bit inside the engine instead of turning into UTF-16.
  void send_text(const std::string& text) {
    GBytes* body = g_bytes_new_static(text.data(), text.size());
    send(jsc_value_new_string_from_bytes(context_, body));
    g_bytes_unref(body);
  }
  void send(JSCValue* value) {
    if (!sent_) {
      sent_ = true;
      webkit_script_message_reply_return_value(reply_, value);
    }
    g_object_unref(value);
  }
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool bytes_result_;
  bool sent_ = false;
};

class SchemeResponder : public OnceResponder {
public:
  SchemeResponder(WebKitURISchemeRequest* request, bool bytes_result)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))), bytes_result_(bytes_result) {}
  ~SchemeResponder() override {
    if (!sent_) failed("the call was dropped without an answer");
    g_object_unref(request_);
  }

protected:
  void ok(std::string json_text) override {
    // Decoding a declared ASCII text skips the UTF-8 decoder's checks: about 3.5 ms a megabyte
    // against 6 (a backup's records, their covers inside, are hundreds of megabytes).
    const char* type = is_ascii_text(json_text) ? "application/json;charset=us-ascii" : "application/json";
    send(200, type, bytes_from(std::move(json_text)));
  }
  void ok_bytes(Bytes bytes) override {
    if (bytes_result_) {
      send(200, "application/octet-stream", bytes_from(std::move(bytes)));
    } else {
      ok(bytes_to_json_array(bytes));
    }
  }
  void failed(const std::string& error) override { send(400, "text/plain;charset=utf-8", bytes_from(error)); }
  void failed_coded(const std::string& error_json) override { send(400, "application/json", bytes_from(error_json)); }

private:
  void send(int status, const char* type, GBytes* body) {
    if (sent_) {
      g_bytes_unref(body);
      return;
    }
    sent_ = true;
    finish_request(request_, status, type, body, {{"Cache-Control", "no-store"}});
  }
  WebKitURISchemeRequest* request_;
  bool bytes_result_;
  bool sent_ = false;
};

}  // namespace

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  if (!jsc_value_is_string(value)) {
    std::make_shared<MessageResponder>(reply, jsc_value_get_context(value), false)
        ->reject("malformed IPC message: not a string");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  auto call = read_call_message(text);
  g_free(text);
  auto responder = std::make_shared<MessageResponder>(reply, jsc_value_get_context(value), call && call->bytes_result);
  if (!call) {
    responder->reject(call.error_text());
    return TRUE;
  }
  // A document's first message, on the same channel as its later ones: the new document starts with
  // no listeners, since a stale close-request hook of the page before it could never be answered.
  // (The load-committed signal can arrive after the new page has registered its listeners.)
  if (call->name == "__varek_page_start") {
    entry->listeners.clear();
    responder->resolve(nullptr);
    return TRUE;
  }
  entry->app->dispatch(entry->label, *call, responder);
  return TRUE;
}

void GtkApp::serve_ipc(WebKitURISchemeRequest* request) {
  WindowEntry* entry = window_of_view(webkit_uri_scheme_request_get_web_view(request));
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* meta_header = headers ? soup_message_headers_get_one(headers, "X-Varek-Call") : nullptr;
  if (!entry || !meta_header) {
    finish_request(request, 400, "text/plain", bytes_from(std::string("malformed IPC call")));
    return;
  }
  auto parsed_meta = parse_json_text(percent_decode(meta_header));
  nlohmann::json meta = parsed_meta ? std::move(*parsed_meta) : nlohmann::json(nullptr);
  auto call = read_call_message(meta.dump());
  if (!call || !meta.is_object()) {
    finish_request(request, 400, "text/plain", bytes_from(std::string("malformed IPC call")));
    return;
  }
  auto responder = std::make_shared<SchemeResponder>(request, call->bytes_result);

  // The page states the parts' lengths: size the body once instead of growing it by copies.
  std::size_t expected = 0;
  if (auto raw = meta.find("raw"); raw != meta.end() && raw->is_array()) {
    for (const auto& part : *raw) {
      if (part.is_array() && part.size() == 2 && part[1].is_number_unsigned()) expected += part[1].get<std::size_t>();
    }
  }
  Bytes body;
  if (GInputStream* stream = webkit_uri_scheme_request_get_http_body(request)) {
    std::size_t used = 0;
    body.resize(std::max<std::size_t>(expected + 1, 1 << 16));
    for (;;) {
      if (used == body.size()) body.resize(body.size() * 2);
      GError* error = nullptr;
      gssize n = g_input_stream_read(stream, body.data() + used, body.size() - used, nullptr, &error);
      if (n < 0) {
        responder->reject(error ? error->message : "the request body could not be read");
        if (error) g_error_free(error);
        g_object_unref(stream);
        return;
      }
      if (n == 0) break;
      used += static_cast<std::size_t>(n);
    }
    body.resize(used);
    g_object_unref(stream);
  }

  if (meta.value("payload", false)) {
    call->bytes_payload = true;
    call->payload = std::move(body);
  } else if (auto raw = meta.find("raw"); raw != meta.end() && raw->is_array()) {
    std::size_t offset = 0;
    bool single = raw->size() == 1;
    for (const auto& part : *raw) {
      if (!part.is_array() || part.size() != 2 || !part[0].is_string() || !part[1].is_number_unsigned()) {
        responder->reject("malformed IPC call");
        return;
      }
      auto length = part[1].get<std::size_t>();
      if (offset + length > body.size()) {
        responder->reject("malformed IPC call: the body is shorter than its parts");
        return;
      }
      ByteArgument argument;
      if (single && length == body.size()) {
        argument.data = std::move(body);
      } else {
        argument.data.assign(body.begin() + static_cast<std::ptrdiff_t>(offset),
                             body.begin() + static_cast<std::ptrdiff_t>(offset + length));
      }
      offset += length;
      call->args.erase(part[0].get<std::string>());
      call->byte_arguments[part[0].get<std::string>()] = std::move(argument);
    }
  }
  dispatch(entry->label, *call, responder);
}

}  // namespace varek::framework
