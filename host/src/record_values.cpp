// The value-reading rules of the typed mirror and the compact JSON text of its JSON columns.
#include "varek/host/record_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace varek::host {
namespace {

const nlohmann::json kNull;

// Shortest text that reads back as the same double, written as JSON wants it: no "+" and no
// leading zeros in the exponent ("1e-7", "1e21").
void append_real(std::string& out, double value) {
  if (!std::isfinite(value)) {  // cannot come out of a parse; JSON has no form for it
    out += "null";
    return;
  }
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  auto e = text.find('e');
  if (e == std::string_view::npos) {
    out += text;
    return;
  }
  out += text.substr(0, e + 1);
  std::size_t digits = e + 1;
  if (text[digits] == '-') out += text[digits++];
  if (text[digits] == '+') ++digits;
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  out += text.substr(digits);
}

// JSON text of a string: quotes, backslashes and control characters escaped, everything else
// (non-ASCII included) as it is. Parsed text is valid UTF-8 already.
void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void append_scalar(std::string& out, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      append_string(out, value.get_ref<const std::string&>());
      return;
    case nlohmann::json::value_t::number_float:
      append_real(out, value.get<double>());
      return;
    default:  // integers, true, false, null
      out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return;
  }
}

// Walks the tree with an explicit stack: a record nested deeper than the thread's stack allows
// must not bring the host down.
void append_compact(std::string& out, const nlohmann::json& root) {
  using object_t = nlohmann::json::object_t;
  using array_t = nlohmann::json::array_t;
  struct Open {
    const nlohmann::json* container;
    object_t::const_iterator member;
    array_t::const_iterator element;
    bool first;
  };
  std::vector<Open> open;
  const nlohmann::json* next = &root;
  while (true) {
    if (next) {
      if (next->is_object()) {
        // nlohmann keeps members in a std::map whose string compare is unsigned: byte order.
        out += '{';
        open.push_back({next, next->get_ref<const object_t&>().begin(), {}, true});
      } else if (next->is_array()) {
        out += '[';
        open.push_back({next, {}, next->get_ref<const array_t&>().begin(), true});
      } else {
        append_scalar(out, *next);
      }
      next = nullptr;
    }
    if (open.empty()) return;
    Open& top = open.back();
    if (top.container->is_object()) {
      if (top.member == top.container->get_ref<const object_t&>().end()) {
        out += '}';
        open.pop_back();
        continue;
      }
      if (!top.first) out += ',';
      append_string(out, top.member->first);
      out += ':';
      next = &top.member->second;
      ++top.member;
    } else {
      if (top.element == top.container->get_ref<const array_t&>().end()) {
        out += ']';
        open.pop_back();
        continue;
      }
      if (!top.first) out += ',';
      next = &*top.element;
      ++top.element;
    }
    top.first = false;
  }
}

}  // namespace

const nlohmann::json& field(const nlohmann::json& record, std::string_view name) {
  if (!record.is_object()) return kNull;
  auto found = record.find(name);
  return found == record.end() ? kNull : *found;
}

std::string text_or_empty(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : std::string();
}

std::optional<std::string> text_or_null(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::optional<std::int64_t> integer_or_null(const nlohmann::json& value) {
  // The reader keeps "3.0" and "1e3" as floating numbers and integers beyond 64 bits as well.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<double> real_or_null(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

std::int64_t flag(const nlohmann::json& value) {
  return value.is_boolean() && value.get<bool>() ? 1 : 0;
}

std::string compact_json(const nlohmann::json& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace varek::host
