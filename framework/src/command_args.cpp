// The argument layer's readers and their texts: the prefix "invalid args `KEY` for command
// `NAME`: " followed by the JSON reader's description of what was wrong.
#include "varek/framework/command_args.h"

#include <array>
#include <cstring>

namespace varek::framework {

// Reads typed arguments out of one call and words the errors when they do not fit, then writes
// bytes and coded errors as text. The readers first refuse a call whose whole payload is bytes.
// Those that can meet an array of small integers look in byte_arguments before args, because the
// bridge stores such arrays there. Failures about one argument pass through invalid, which adds
// the common prefix, with this function naming the JSON value that was found. The encoders at the
// end use no call state.
std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // Bytes that are not valid UTF-8 are replaced in the text; by default dump would throw on
      // them.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

Error CommandArgs::invalid(const std::string& key, const std::string& reason) const {
  return make_error("invalid args `" + key + "` for command `" + call_.name + "`: " + reason);
}

// The command and key appear twice: for "open" and "path" the text is "invalid args `path` for
// command `open`: command open missing required key path".
Error CommandArgs::missing(const std::string& key) const {
  return invalid(key, "command " + call_.name + " missing required key " + key);
}

Error CommandArgs::state_not_managed(const std::string& key) const {
  return make_error("state not managed for field `" + key + "` on command `" + call_.name +
                    "`. You must call `.manage()` before using this command");
}

namespace {
std::string bytes_payload_reason(const std::string& name, const std::string& key) {
  return "command " + name + " expected a value for key " + key + " but the IPC call used a bytes payload";
}
}  // namespace

Result<std::string> CommandArgs::text(const std::string& key) const {
  if (call_.bytes_payload) return invalid(key, bytes_payload_reason(call_.name, key));
  // A value found here came either as a JSON array of small integers or as raw bytes, and the
  // error says which.
  if (auto raw = call_.byte_arguments.find(key); raw != call_.byte_arguments.end()) {
    return invalid(key, std::string("invalid type: ") + (raw->second.from_json_array ? "sequence" : "byte array") +
                            ", expected a string");
  }
  auto it = call_.args.find(key);
  if (it == call_.args.end()) return missing(key);
  if (!it->is_string()) return invalid(key, "invalid type: " + describe_json_value(*it) + ", expected a string");
  return it->get<std::string>();
}

Result<std::optional<std::string>> CommandArgs::optional_text(const std::string& key) const {
  if (call_.bytes_payload) return invalid(key, bytes_payload_reason(call_.name, key));
  if (auto raw = call_.byte_arguments.find(key); raw != call_.byte_arguments.end()) {
    return invalid(key, std::string("invalid type: ") + (raw->second.from_json_array ? "sequence" : "byte array") +
                            ", expected a string");
  }
  auto it = call_.args.find(key);
  // Absent and null both mean no value here, whereas text rejects null as a wrong type.
  if (it == call_.args.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return invalid(key, "invalid type: " + describe_json_value(*it) + ", expected a string");
  return std::optional<std::string>(it->get<std::string>());
}

Result<Bytes> CommandArgs::bytes(const std::string& key) const {
  if (call_.bytes_payload) return invalid(key, bytes_payload_reason(call_.name, key));
  // Returns a copy, so the call keeps its bytes and the key can be read again.
  if (auto raw = call_.byte_arguments.find(key); raw != call_.byte_arguments.end()) return raw->second.data;
  auto it = call_.args.find(key);
  if (it == call_.args.end()) return missing(key);
  if (!it->is_array()) return invalid(key, "invalid type: " + describe_json_value(*it) + ", expected a sequence");
  Bytes out;
  out.reserve(it->size());
  // An array that read_call_message left in the tree has at least one element that is not 0-255,
  // so for such a call this loop ends in an error about the first one: [1,2,300] reports integer
  // `300`.
  for (const auto& element : *it) {
    if (element.is_number_unsigned()) {
      auto v = element.get<std::uint64_t>();
      if (v > 255) return invalid(key, "invalid value: integer `" + element.dump() + "`, expected u8");
      out.push_back(static_cast<std::uint8_t>(v));
    } else if (element.is_number_integer()) {
      return invalid(key, "invalid value: integer `" + element.dump() + "`, expected u8");
    } else {
      return invalid(key, "invalid type: " + describe_json_value(element) + ", expected u8");
    }
  }
  return out;
}

Result<std::vector<std::string>> CommandArgs::text_list(const std::string& key) const {
  if (call_.bytes_payload) return invalid(key, bytes_payload_reason(call_.name, key));
  // The bridge reads an array of small integers (the empty one too) straight into bytes.
  if (auto raw = call_.byte_arguments.find(key); raw != call_.byte_arguments.end()) {
    const auto& bytes = raw->second;
    // An empty array has no element type, so the bridge files it under bytes although it is just
    // as well an empty list of texts.
    if (bytes.from_json_array && bytes.data.empty()) return std::vector<std::string>();
    if (!bytes.from_json_array) return invalid(key, "invalid type: byte array, expected a sequence");
    // The data is not empty at this point, so front is valid. For [7,8] the error names integer
    // `7`.
    return invalid(key, "invalid type: integer `" + std::to_string(bytes.data.front()) + "`, expected a string");
  }
  auto it = call_.args.find(key);
  if (it == call_.args.end()) return missing(key);
  if (!it->is_array()) return invalid(key, "invalid type: " + describe_json_value(*it) + ", expected a sequence");
  std::vector<std::string> out;
  out.reserve(it->size());
  for (const auto& element : *it) {
    if (!element.is_string()) return invalid(key, "invalid type: " + describe_json_value(element) + ", expected a string");
    out.push_back(element.get<std::string>());
  }
  return out;
}

Result<std::uint64_t> CommandArgs::count(const std::string& key) const {
  if (call_.bytes_payload) return invalid(key, bytes_payload_reason(call_.name, key));
  auto it = call_.args.find(key);
  if (it == call_.args.end()) return missing(key);
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  // Only negative integers get here. They are reported as a wrong value, while a fraction or a
  // text is a wrong type.
  if (it->is_number_integer()) return invalid(key, "invalid value: integer `" + it->dump() + "`, expected u64");
  return invalid(key, "invalid type: " + describe_json_value(*it) + ", expected u64");
}

// codedError in the bootstrap script reads these two field names.
std::string coded_error_json(const std::string& code, const std::string& message) {
  return nlohmann::json{{"code", code}, {"message", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string bytes_to_json_array(const Bytes& bytes) {
  std::string out;
  // Each byte takes at most three digits and a comma, and the brackets take two more, so the
  // string never has to grow.
  out.reserve(bytes.size() * 4 + 2);
  out.push_back('[');
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(',');
    unsigned v = bytes[i];
    int n = 0;
    // Leading zeros are skipped but inner ones kept: 207 gives 2, 0, 7, while 7 gives a single
    // digit.
    if (v >= 100) digits[n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) digits[n++] = static_cast<char>('0' + (v / 10) % 10);
    digits[n++] = static_cast<char>('0' + v % 10);
    out.append(digits, n);
  }
  out.push_back(']');
  return out;
}

std::string base64_encode(const Bytes& bytes) { return base64_encode(bytes, {}); }

std::string base64_encode(const Bytes& bytes, std::string_view prefix) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Two characters per 12 bits from one table: several times faster than one per 6 bits.
  static const auto pairs = [] {
    std::array<std::uint16_t, 4096> table{};
    for (unsigned i = 0; i < 4096; ++i) {
      // The first character sits in the low byte, so on a little-endian machine memcpy writes the
      // two in reading order. Entry 1 holds "AB".
      table[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(alphabet[i >> 6]) |
                                            (static_cast<unsigned char>(alphabet[i & 63]) << 8));
    }
    return table;
  }();
  // Filling with equals signs puts the padding in place beforehand. Four bytes need (4 + 2) / 3 *
  // 4 = 8 characters.
  std::string out(prefix.size() + (bytes.size() + 2) / 3 * 4, '=');
  prefix.copy(out.data(), prefix.size());
  char* o = out.data() + prefix.size();
  const std::uint8_t* p = bytes.data();
  std::size_t whole = bytes.size() / 3;
  for (std::size_t i = 0; i < whole; ++i, p += 3, o += 4) {
    std::uint32_t v = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    // The 24 bits split into two table indexes of 12 bits each, both below 4096.
    std::uint16_t hi = pairs[v >> 12], lo = pairs[v & 4095];
    std::memcpy(o, &hi, 2);
    std::memcpy(o + 2, &lo, 2);
  }
  std::size_t rest = bytes.size() - whole * 3;
  // One left-over byte sets two characters and two left-over bytes set three; the rest stays as
  // padding. A single 77 gives "TQ==".
  if (rest) {
    std::uint32_t v = std::uint32_t(p[0]) << 16;
    if (rest == 2) v |= std::uint32_t(p[1]) << 8;
    o[0] = alphabet[(v >> 18) & 63];
    o[1] = alphabet[(v >> 12) & 63];
    if (rest == 2) o[2] = alphabet[(v >> 6) & 63];
  }
  return out;
}

}  // namespace varek::framework
