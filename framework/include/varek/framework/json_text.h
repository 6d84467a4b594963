// Reading JSON text that comes from the page. Integers are taken from their own digits: the JSON
// library's integer conversion reports through errno, which a signal handler on the same thread can
// change (the web engine suspends the main thread with signals for its garbage collector), and the
// library then reads 246 as the floating-point 246.0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/framework/result.h"

namespace varek::framework {

// One JSON value with only white space after it, or the library's error text.
Result<nlohmann::json> parse_json_text(std::string_view text);

// The integer a number token stands for when it has no fraction or exponent (and fits 64 bits);
// none for any other token.
std::optional<nlohmann::json> integer_token(std::string_view token);

// The JSON text of a list of texts, exactly as the library's dump() writes it (invalid UTF-8
// replaced), in one pass over the bytes and without a JSON tree: the library's records answer is
// megabytes of such texts.
std::string json_string_array(const std::vector<std::string>& texts);

// The JSON array of values whose texts are given, each text taken as it is: every text must be one
// JSON value (records are checked so when they are stored). Half the page's parsing of the same
// records sent as texts. Letters past ASCII go as \u escapes: the web view reads an ASCII answer
// into a one-byte string at a fraction of the cost of decoding UTF-8 into a two-byte one (10,000
// books: about 35 ms against 65).
std::string json_value_array(const std::vector<std::string>& texts);

// True when every byte is ASCII: such an answer is declared so, and the page reads it as one-byte text.
bool is_ascii_text(std::string_view text);

}  // namespace varek::framework
