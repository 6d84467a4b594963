// One call of the page as the command layer sees it: the name, the JSON object of arguments (or a
// raw bytes payload), byte arguments that travelled raw, and the responder that answers it once.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "varek/framework/result.h"

namespace varek::framework {

// A byte argument that arrived outside the JSON tree: as a raw body part, or as a JSON array of
// numbers 0-255 that the bridge's streaming reader turned straight into bytes.
struct ByteArgument {
  Bytes data;
  bool from_json_array = false;
};

struct Invocation {
  std::string name;
  // The named arguments; byte arguments named in `byte_arguments` are absent from it.
  nlohmann::json args = nlohmann::json::object();
  std::map<std::string, ByteArgument> byte_arguments;
  // True when the call carried one raw bytes body instead of a JSON object of arguments.
  bool bytes_payload = false;
  Bytes payload;
  // The page asked for a byte result as raw bytes rather than a JSON array of numbers.
  bool bytes_result = false;
};

// Answers one call exactly once: resolved with a JSON value or bytes, or rejected with a text.
class Responder {
public:
  virtual ~Responder() = default;
  virtual void resolve(const nlohmann::json& value) = 0;
  // Resolves with a value already written as JSON text (valid JSON, as dump() would write it).
  virtual void resolve_json_text(std::string text) { resolve(nlohmann::json::parse(text)); }
  // Raw to a page that asked for raw bytes, a JSON array of numbers otherwise.
  virtual void resolve_bytes(Bytes bytes) = 0;
  virtual void reject(const std::string& error) = 0;
  // Rejected with an error the interface tells apart; a responder that cannot carry the code
  // answers the text alone.
  virtual void reject_coded(const std::string& /*code*/, const std::string& message) { reject(message); }
  // An error as it came: with its code when it has one.
  void reject_error(const Error& error) {
    if (error.code.empty()) return reject(error.message);
    reject_coded(error.code, error.message);
  }
};

// How a coded error crosses the bridge: {"code": ..., "message": ...} (invalid UTF-8 replaced).
// The bodies of this header's functions are in command_args.cpp.
std::string coded_error_json(const std::string& code, const std::string& message);

// Writes bytes as a JSON array of decimal numbers straight into a text, without a JSON tree.
std::string bytes_to_json_array(const Bytes& bytes);
// Standard Base64 with padding: how raw byte results travel in message replies.
std::string base64_encode(const Bytes& bytes);
// The prefix, then the bytes' Base64 text, written once: a book's text is hundreds of megabytes.
std::string base64_encode(const Bytes& bytes, std::string_view prefix);

}  // namespace varek::framework
