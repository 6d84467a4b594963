// JSON text from the page read into a value, with integers taken from their own digits.
#include "varek/framework/json_text.h"

#include <charconv>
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

}  // namespace varek::framework
