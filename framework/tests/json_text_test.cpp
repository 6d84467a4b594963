// Page JSON read with integers from their own digits, so a clobbered errno cannot turn them into
// floats.
#include "varek/framework/json_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace varek::framework {
namespace {

TEST(JsonText, IntegerTokens) {
  struct Case { const char* name; const char* token; const char* integer; };  // null: not one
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
    EXPECT_EQ(integer->dump(), c.integer);
  }
}

TEST(JsonText, ParsesOneValueWithTheLibrarysErrors) {
  auto value = parse_json_text(R"({"page": 246, "zoom": 1.5, "at": -3, "big": 1e3, "tags": ["a"]} )");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE((*value)["page"].is_number_unsigned());
  EXPECT_TRUE((*value)["at"].is_number_integer());
  EXPECT_TRUE((*value)["zoom"].is_number_float());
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
    EXPECT_EQ(parsed.error_text().rfind(c.starts, 0), 0u) << parsed.error_text();
  }
}

// The library's own integer path reads errno after converting; whatever errno holds before the
// call must not matter.
TEST(JsonText, IntegersDoNotDependOnErrno) {
  errno = ERANGE;
  auto value = parse_json_text("[246, 7]");
  ASSERT_TRUE(value.has_value());
  EXPECT_TRUE((*value)[0].is_number_unsigned());
  EXPECT_EQ((*value)[0].get<int>(), 246);
}

}  // namespace
}  // namespace varek::framework
