// The bootstrap script: the desktop-host flag, invoke (small calls through the script message
// handler, calls with raw bytes as POST bodies to our own origin), listen, the event dispatcher and
// the delivery of dropped files.
#include "bootstrap_script.h"

#include <glib.h>

#include "varek/framework/app.h"

namespace varek::framework {

// Holds the page's half of the bridge to the host as one string, and hashes that same string for
// the page policy. In the page, invoke chooses the route: byte arguments or largeResult go through
// rawCall as a fetch, the rest through postMessageCall, where the first character of the reply
// says how to read what follows. listen itself goes through invoke and stores its callback once
// the host has agreed; __dispatch then runs the callbacks stored for an event. A page that already
// has window.__VAREK__ is left alone.
const std::string& bootstrap_script() {
  static const std::string script = R"JS((function () {
  "use strict";
  if (window.__VAREK__) return;
  var handler = window.webkit.messageHandlers.varek;
  handler.postMessage(JSON.stringify({ cmd: "__varek_page_start", args: {} })).catch(function () {});
  var listeners = Object.create(null);
  var nextId = 1;
  function isBytes(v) { return v instanceof Uint8Array || v instanceof ArrayBuffer; }
  function fromBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    var binary = atob(text), out = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  }
  // A coded error: an Error whose code stands beside its text, read as the text alone like the rest.
  function codedError(text) {
    var answer = JSON.parse(text), error = new Error(answer.message);
    error.code = answer.code;
    error.toString = function () { return answer.message; };
    return error;
  }
  function postMessageCall(cmd, args, bytesResult) {
    var message = JSON.stringify(bytesResult ? { cmd: cmd, args: args, bytesResult: true } : { cmd: cmd, args: args });
    return handler.postMessage(message).then(function (reply) {
      var kind = reply.charAt(0);
      if (kind === "1") return JSON.parse(reply.slice(1));
      if (kind === "2") return fromBase64(reply.slice(1));
      if (kind === "3") throw codedError(reply.slice(1));
      throw reply.slice(1);
    });
  }
  // Reading the body stream and joining its chunks once is much faster for large results than
  // arrayBuffer(), whose cost in WebKit grows with the square of the chunk count.
  function readAll(response) {
    var reader = response.body.getReader(), chunks = [], total = 0;
    function next() {
      return reader.read().then(function (step) {
        if (!step.done) { chunks.push(step.value); total += step.value.byteLength; return next(); }
        if (chunks.length === 1) return chunks[0];
        var out = new Uint8Array(total), at = 0;
        chunks.forEach(function (c) { out.set(c, at); at += c.byteLength; });
        return out;
      });
    }
    return next();
  }
  // A large answer that arrives while the page draws is decoded after that frame, not before it:
  // decoding takes about 4 ms a megabyte. A hidden window draws
  // no frames, so a short time-out stands in for one. A small answer decodes in well under a
  // millisecond and goes on at once: behind a busy page's next frame it waited up to 130 ms.
  var decodedAtOnce = 128 * 1024;
  function afterFrame(bytes) {
    if (bytes.byteLength <= decodedAtOnce) return Promise.resolve(bytes);
    return new Promise(function (resolve) {
      var done = false;
      function go() { if (!done) { done = true; resolve(bytes); } }
      requestAnimationFrame(function () { setTimeout(go, 0); });
      setTimeout(go, 100);
    });
  }
  function rawCall(cmd, args, bytesResult) {
    var parts = [], raw = [], rest = {}, payload = false;
    if (isBytes(args)) { parts.push(args); payload = true; }
    else for (var key in args) {
      var v = args[key];
      if (isBytes(v)) { parts.push(v); raw.push([key, v.byteLength]); } else rest[key] = v;
    }
    var body;
    if (parts.length === 1) body = parts[0];
    else if (parts.length > 1) {
      var total = 0; parts.forEach(function (p) { total += p.byteLength; });
      body = new Uint8Array(total); var at = 0;
      parts.forEach(function (p) { body.set(p instanceof Uint8Array ? p : new Uint8Array(p), at); at += p.byteLength; });
    }
    var meta = JSON.stringify({ cmd: cmd, args: rest, raw: raw, payload: payload, bytesResult: !!bytesResult });
    return fetch("/__varek_ipc__", { method: "POST", headers: { "X-Varek-Call": encodeURIComponent(meta) }, body: body })
      .then(function (response) {
        var type = response.headers.get("Content-Type") || "";
        if (response.status !== 200) {
          return response.text().then(function (text) { throw type.indexOf("application/json") === 0 ? codedError(text) : text; });
        }
        if (type.indexOf("application/octet-stream") === 0) return readAll(response);
        // An answer the host declares ASCII is read as one-byte text, the same letters at half the cost.
        var decoder = new TextDecoder(/;\s*charset=us-ascii/i.test(type) ? "us-ascii" : "utf-8");
        return readAll(response).then(afterFrame).then(function (bytes) { return JSON.parse(decoder.decode(bytes)); });
      });
  }
  function invoke(cmd, args, options) {
    if (args === undefined || args === null) args = {};
    var bytesResult = !!(options && options.bytesResult);
    var hasBytes = isBytes(args);
    if (!hasBytes) for (var key in args) if (isBytes(args[key])) { hasBytes = true; break; }
    // Byte arguments go raw as a POST body, and so do calls whose answer may be hundreds of
    // megabytes: a response body reaches the page in 8 KB pieces, while a message reply is copied
    // whole on the window thread (about 20 ms a megabyte). Everything else, raw byte results
    // included, goes as a message.
    var viaBody = hasBytes || !!(options && options.largeResult);
    return viaBody ? rawCall(cmd, args, bytesResult) : postMessageCall(cmd, args, bytesResult);
  }
  function listen(event, callback) {
    var id = nextId++;
    return invoke("plugin:event|listen", { event: event, handler: id }).then(function () {
      (listeners[event] = listeners[event] || Object.create(null))[id] = callback;
      return function () {
        if (listeners[event]) delete listeners[event][id];
        invoke("plugin:event|unlisten", { event: event, eventId: id }).catch(function () {});
      };
    });
  }
  function dispatch(event, payload) {
    var map = listeners[event];
    if (!map) return;
    Object.keys(map).forEach(function (id) {
      try { map[id](payload); } catch (error) { console.error(error); }
    });
  }
  // Files dropped on the window, each fetched once from the host, arrive as an ordinary drop on
  // the element under the drop point.
  function drop(x, y, files) {
    Promise.all(files.map(function (f) {
      return fetch(f.url, { cache: "no-store" }).then(function (response) {
        if (response.status !== 200) throw new Error("the dropped file " + f.name + " could not be read");
        return response.blob();
      }).then(function (blob) {
        return new File([blob], f.name, { type: f.type, lastModified: f.lastModified });
      });
    })).then(function (list) {
      var transfer = new DataTransfer();
      list.forEach(function (file) { transfer.items.add(file); });
      transfer.dropEffect = "copy";
      var target = document.elementFromPoint(x, y) || document.body || document.documentElement;
      ["dragenter", "dragover", "drop"].forEach(function (type) {
        target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, composed: true,
          clientX: x, clientY: y, dataTransfer: transfer }));
      });
    }).catch(function (error) { console.error(error); });
  }
  Object.defineProperty(window, "__VAREK__", {
    value: Object.freeze({ isDesktopHost: true, invoke: invoke, listen: listen, __dispatch: dispatch, __drop: drop }),
    writable: false, configurable: false
  });
})();
)JS";
  // The string is built on the first call and lives until the program ends, so callers may keep
  // the reference. The path given to fetch in the text is written out by hand and has to stay
  // equal to kIpcPath, and the reply digits and field names have to match what the host sends.
  return script;
}

// Gives the injected script as a policy source, so that a page policy can allow it by content
// instead of by nonce. The result has the form that policy_with_nonce takes for its script_hashes,
// which it appends to script-src with only a space before each. The hash is computed anew at each
// call from the string that bootstrap_script returns, so an edit of the script needs no second
// change here.
std::vector<std::string> Builder::injected_script_hashes() {
  const std::string& script = bootstrap_script();
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  // The hash covers the exact bytes of the string, including the line break before the closing
  // delimiter. A browser compares it with the text it is given, so the script must be injected
  // unchanged: one added space or line break gives another digest. The length is passed
  // explicitly, so nothing depends on a terminating zero.
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
  // SHA-256 gives 256 bits, which are 32 bytes.
  guint8 digest[32];
  // Goes in as the room in the buffer and comes back as the number of bytes written, which the
  // encoding below uses. A smaller starting value would not leave room for the digest.
  gsize length = sizeof digest;
  // Reading the digest closes the checksum, so no more data can be added after this and the object
  // can only be freed.
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  // The 32 bytes become 44 characters, the last one an equals sign. GLib allocates this text, so
  // it has to go back through g_free and not delete.
  gchar* base64 = g_base64_encode(digest, length);
  // The single quotes are part of the policy syntax: without them the source would be read as a
  // host name. The text is copied into the string here, before the buffer is freed.
  std::string hash = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  // The list holds one source because one script is hashed. Another script that should be allowed
  // by its content needs its own entry, since a hash stands for one exact text.
  return {hash};
}

}  // namespace varek::framework
