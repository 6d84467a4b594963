// Page JSON read with integers from their own digits, so a clobbered errno cannot turn them into
// floats.
#include "varek/framework/json_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace varek::framework {
namespace {

TEST(JsonText, IntegerTokens) {
  struct Case { const char* name; const char* token; const char* integer; };  // null: not one
  // The limits are those of 64-bit integers: 18446744073709551615 is 2^64 - 1 and one more is
  // refused, while the refused negative number is one below -2^63. A point or an exponent rules a
  // token out even when its value is whole, as in 3.0 and 1e3.
  const Case cases[] = {
      {"a byte", "246", "246"},
      {"zero", "0", "0"},
      {"negative", "-17", "-17"},
      {"largest unsigned", "18446744073709551615", "18446744073709551615"},
      {"too large stays a float", "18446744073709551616", nullptr},
      {"too small stays a float", "-9223372036854775809", nullptr},
      {"fraction", "1.5", nullptr},
      {"integral fraction", "3.0", nullptr},
      {"exponent", "1e3", nullptr},
      {"capital exponent", "1E3", nullptr},
      {"lone minus", "-", nullptr},
      {"empty", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto integer = integer_token(c.token);
    if (!c.integer) {
      EXPECT_FALSE(integer.has_value());
      continue;
    }
    ASSERT_TRUE(integer.has_value());
    EXPECT_TRUE(integer->is_number_integer());
    // The written digits are compared because they show the sign and full precision. A double
    // cannot hold 18446744073709551615 exactly, so a detour through floating point would show up
    // here.
    EXPECT_EQ(integer->dump(), c.integer);
  }
}

TEST(JsonText, ParsesOneValueWithTheLibrarysErrors) {
  // The space after the closing brace is deliberate: white space may follow the value, while the
  // "{} x" row below is refused for its extra text.
  auto value = parse_json_text(R"({"page": 246, "zoom": 1.5, "at": -3, "big": 1e3, "tags": ["a"]} )");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE((*value)["page"].is_number_unsigned());
  EXPECT_TRUE((*value)["at"].is_number_integer());
  EXPECT_TRUE((*value)["zoom"].is_number_float());
  // 1e3 equals 1000 but is written with an exponent, so it must remain a float, in line with what
  // integer_token answers for such a token.
  EXPECT_TRUE((*value)["big"].is_number_float());
  EXPECT_EQ((*value)["tags"][0], "a");

  struct Case { const char* name; const char* text; const char* starts; };
  const Case faults[] = {
      {"trailing text", "{} x", "[json.exception.parse_error.101]"},
      {"empty", "", "[json.exception.parse_error.101]"},
      {"two values", "1 2", "[json.exception.parse_error.101]"},
  };
  for (const auto& c : faults) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_json_text(c.text);
    ASSERT_FALSE(parsed.has_value());
    // rfind with position 0 can match only at the very start, which makes it a prefix test. The
    // rest of the message, with its position and wording, is left open.
    EXPECT_EQ(parsed.error_text().rfind(c.starts, 0), 0u) << parsed.error_text();
  }
}

// The library's own integer path reads errno after converting; whatever errno holds before the
// call must not matter.
TEST(JsonText, IntegersDoNotDependOnErrno) {
  // Set directly before the call, because a library call in between could change errno. ERANGE is
  // the value that number conversion uses to report overflow, so a stale one could make 246 look
  // too large.
  errno = ERANGE;
  auto value = parse_json_text("[246, 7]");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE((*value)[0].is_number_unsigned());
  EXPECT_EQ((*value)[0].get<int>(), 246);
}

// The list of texts must be the very text the library's dump() writes, so the page reads the same
// value either way; each case sits at several offsets, so the eight-byte scan meets it in every lane.
TEST(JsonText, StringArrayIsTheLibrarysDump) {
  using namespace std::string_literals;
  struct Case { const char* name; std::string text; };
  const Case cases[] = {
      {"empty", ""},
      {"plain Base64", "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD"},
      {"a record", R"({"id":"a","title":"\"quoted\" \\ back","tags":[]})"},
      {"every control character", [] { std::string t; for (int c = 0; c < 0x20; ++c) t.push_back(char(c)); return t; }()},
      {"delete is not escaped", "a\x7f" "b"},
      {"Uyghur", "ئانا تىل"},
      {"Turkish", "Şafak çiçek ğı"},
      {"four-byte letter", "\xf0\x9f\x93\x96 book"},
      {"largest code point", "\xf4\x8f\xbf\xbf"},
      {"NUL inside", "a\0b"s},
      {"lone continuation byte", "ab\x80" "cd"},
      {"byte 0xff", "\xff"},
      {"cut sequence at the end", "abc\xd8"},
      {"cut three-byte sequence", "\xe2\x82"},
      {"overlong slash", "\xc0\xaf"},
      {"overlong three-byte", "\xe0\x80\xaf"},
      {"surrogate", "\xed\xa0\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80"},
      {"invalid among valid", "ئا\xfe" "نا \"x\""},
  };
  for (const auto& c : cases) {
    // Counted from the start of the text, 7 puts the case's first byte last in a group of eight,
    // so a longer sequence crosses into the next group. 8 starts the second group, and 13 lands
    // inside it.
    for (std::size_t lead : {0, 1, 3, 7, 8, 13}) {
      SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(lead) + " letters");
      // The second text is the case alone, so that a cut sequence such as "abc\xd8" also meets the
      // real end of a text, and two elements make the comma between them part of the comparison.
      std::vector<std::string> texts = {std::string(lead, 'x') + c.text + std::string(lead, 'y'), c.text};
      // The arguments ask for compact output, letters past ASCII left as they are, and invalid
      // bytes replaced. With the default handler, dump() would throw on the invalid rows.
      EXPECT_EQ(json_string_array(texts), nlohmann::json(texts).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
  }
  EXPECT_EQ(json_string_array({}), "[]");
}

TEST(JsonValueArray, JoinsTheValuesAsTheyAreIntoOneArray) {
  const std::vector<std::string> records = {R"({"id":"a","title":"ئانا \"يۇرت\""})", "[1,2]", "null", R"("text")"};
  auto joined = json_value_array(records);
  nlohmann::json expected = nlohmann::json::array();
  for (const auto& record : records) expected.push_back(nlohmann::json::parse(record));
  // The inputs are already JSON, so "null" must become a null and not a string, unlike in
  // json_string_array, which quotes its texts. Comparing parsed values leaves the spelling of
  // letters open.
  EXPECT_EQ(nlohmann::json::parse(joined), expected);
  EXPECT_EQ(json_value_array({}), "[]");
  EXPECT_EQ(json_value_array({"{}"}), "[{}]");
}

TEST(IsAsciiText, TellsWhetherAnyByteIsPastAscii) {
  struct Case {
    std::string text;
    bool ascii;
  };
  // 0x7f is the last ASCII byte and 0x80 the first past it. They stand behind 40 and 17 letters,
  // and 0xff stands in front, so a scan that skips the start or the tail would give a wrong
  // answer.
  const std::vector<Case> cases = {
      {"", true}, {"[{\"t\":\"\\u0626\"}]", true}, {std::string(40, 'x').append("\x7f"), true},
      {"ئ", false}, {std::string(17, 'x').append("\x80"), false}, {std::string("\xff").append(9, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_ascii_text(c.text), c.ascii) << c.text;
}

TEST(JsonValueArray, WritesLettersPastAsciiAsEscapesThatReadBackAsTheSameText) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // the value as it must read back
  };
  const std::vector<Case> cases = {
      {"Uyghur", "ئانا يۇرت", "ئانا يۇرت"},
      {"Turkish and a lam-alef", "Şafak ﻻ", "Şafak ﻻ"},
      {"past the first plane (a surrogate pair)", "𝕏 \xf0\x9f\x93\x96", "𝕏 \xf0\x9f\x93\x96"},
      {"escapes already there", "\\\"ئا\\u0041", "\"ئاA"},
      {"a byte that is not UTF-8", "a\xfe" "b", "a\xef\xbf\xbd" "b"},
  };
  for (const auto& c : cases) {
    for (std::size_t lead : {0, 3, 9}) {
      SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(lead) + " letters");
      std::string pad(lead, 'x');
      // The text is pasted between the quotes without escaping, so a row must be valid inside a
      // JSON string apart from its byte faults. The value starts at byte 10 of the record, and the
      // leads move the case to 10, 13 and 19.
      std::string record = std::string(R"({"title":")").append(pad).append(c.text).append(R"(","n":1})");
      auto joined = json_value_array({record, "[]"});
      // The cast matters where char is signed: there a byte such as 0xd8 is negative and would
      // pass as less than 0x80.
      for (char byte : joined) ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << joined;
      auto parsed = nlohmann::json::parse(joined);
      EXPECT_EQ(parsed[0]["title"], pad + c.expected);
      EXPECT_EQ(parsed[0]["n"], 1);
      EXPECT_EQ(parsed[1], nlohmann::json::array());
    }
  }
}

}  // namespace
}  // namespace varek::framework
