// JSON text from the page read into a value, with integers taken from their own digits; lists of
// texts written as JSON text without a tree.
#include "varek/framework/json_text.h"

#include <charconv>
#include <cstring>
#include <cstdint>

namespace varek::framework {
namespace {

using json = nlohmann::json;

// The library's tree builder, with number_float corrected for integer tokens.
class FaithfulTreeBuilder {
public:
  explicit FaithfulTreeBuilder(json& root) : builder_(root, true) {}

  bool null() { return builder_.null(); }
  bool boolean(bool v) { return builder_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return builder_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return builder_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& token) {
    if (auto integer = integer_token(token)) {
      if (integer->is_number_unsigned()) return builder_.number_unsigned(integer->get<json::number_unsigned_t>());
      return builder_.number_integer(integer->get<json::number_integer_t>());
    }
    return builder_.number_float(v, token);
  }
  bool string(json::string_t& v) { return builder_.string(v); }
  bool binary(json::binary_t& v) { return builder_.binary(v); }
  bool start_object(std::size_t n) { return builder_.start_object(n); }
  bool key(json::string_t& k) { return builder_.key(k); }
  bool end_object() { return builder_.end_object(); }
  bool start_array(std::size_t n) { return builder_.start_array(n); }
  bool end_array() { return builder_.end_array(); }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& last, const Exception& fault) {
    return builder_.parse_error(position, last, fault);
  }
  bool is_errored() const { return builder_.is_errored(); }

private:
  nlohmann::detail::json_sax_dom_parser<json> builder_;
};

}  // namespace

std::optional<json> integer_token(std::string_view token) {
  if (token.empty()) return std::nullopt;
  std::size_t digits_from = token.front() == '-' ? 1 : 0;
  if (digits_from == token.size()) return std::nullopt;
  for (std::size_t i = digits_from; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
  }
  const char* first = token.data();
  const char* last = token.data() + token.size();
  if (digits_from == 0) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return json(value);
  }
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return json(value);
}

Result<json> parse_json_text(std::string_view text) {
  json root;
  FaithfulTreeBuilder builder(root);
  try {
    json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const json::exception& fault) {
    return make_error(fault.what());
  }
  return root;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// True when one of the eight bytes is not plain: at or above 0x80, below 0x20, '"' or '\\'.
bool has_special_byte(std::uint64_t word) {
  auto has_zero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  return (word & kHighs) != 0 || ((word - 0x20 * kOnes) & ~word & kHighs) != 0 || has_zero(word ^ ('"' * kOnes)) ||
         has_zero(word ^ ('\\' * kOnes));
}

// Where the first byte that is not plain stands, from `from`; eight bytes at a time, since
// records are mostly long runs of plain text (a cover's Base64).
std::size_t next_special(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (has_special_byte(word)) break;
  }
  for (; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\') return i;
  }
  return i;
}

// The length of the strict UTF-8 sequence (no overlong forms, no surrogates, nothing past
// U+10FFFF, as the library decodes) that starts at `at`, or 0 when there is none.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = byte(at);
  std::size_t extra;
  unsigned char low = 0x80, high = 0xbf;
  if (c >= 0xc2 && c <= 0xdf) {
    extra = 1;
  } else if (c >= 0xe0 && c <= 0xef) {
    extra = 2;
    if (c == 0xe0) low = 0xa0;
    if (c == 0xed) high = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    extra = 3;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() - at <= extra) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i <= extra; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
  }
  return extra + 1;
}

// Appends the text as a JSON string; false (with `out` as it was) when the text is not valid UTF-8.
bool append_valid_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const std::size_t mark = out.size();
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = next_special(text, 0); i < text.size(); i = next_special(text, i)) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = utf8_sequence(text, i);
      if (length == 0) {
        out.resize(mark);
        return false;
      }
      i += length;
      continue;
    }
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xf]);
    }
    ++i;
  }
  out.append(text, run, std::string_view::npos);
  out.push_back('"');
  return true;
}

void append_json_string(std::string& out, const std::string& text) {
  // Text that is not valid UTF-8 is written by the library itself, with its replacement rule.
  if (!append_valid_json_string(out, text)) out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string json_string_array(const std::vector<std::string>& texts) {
  std::size_t size = 2;
  for (const auto& text : texts) size += text.size() + text.size() / 8 + 3;
  std::string out;
  out.reserve(size);
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out.push_back(',');
    append_json_string(out, texts[i]);
  }
  out.push_back(']');
  return out;
}

namespace {

void append_utf16_escape(std::string& out, std::uint32_t unit) {
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 0xf]);
}

// Where the first byte at or above 0x80 stands, from `from`, eight bytes at a time.
std::size_t next_non_ascii(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & kHighs) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

// The value's text with every letter past ASCII written as its \u escape: bytes past ASCII stand
// only inside strings, where the escape reads back as the same letter.
void append_ascii_value(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = next_non_ascii(text, 0); i < text.size(); i = next_non_ascii(text, i)) {
    out.append(text, run, i - run);
    std::size_t length = utf8_sequence(text, i);
    if (length == 0) {  // never stored, as records are checked; read as the library reads it
      append_utf16_escape(out, 0xfffd);
      run = ++i;
      continue;
    }
    auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t point = lead & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
    for (std::size_t k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    if (point >= 0x10000) {
      point -= 0x10000;
      append_utf16_escape(out, 0xd800 + (point >> 10));
      append_utf16_escape(out, 0xdc00 + (point & 0x3ff));
    } else {
      append_utf16_escape(out, point);
    }
    i += length;
    run = i;
  }
  out.append(text, run, std::string_view::npos);
}

}  // namespace

bool is_ascii_text(std::string_view text) { return next_non_ascii(text, 0) == text.size(); }

std::string json_value_array(const std::vector<std::string>& texts) {
  std::size_t size = 2 + texts.size();
  for (const auto& text : texts) size += text.size() + text.size() / 8;
  std::string out;
  out.reserve(size);
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out.push_back(',');
    append_ascii_value(out, texts[i]);
  }
  out.push_back(']');
  return out;
}

}  // namespace varek::framework
