// The mirror's reading rules for one field, and the compact JSON text of its JSON columns.
#include "varek/host/record_values.h"

#include <gtest/gtest.h>

namespace varek::host {
namespace {

using nlohmann::json;

// compact_json writes no white space, sorts object keys by their bytes at each level and gives
// numbers their shortest form.
TEST(RecordValues, CompactJson) {
  struct Case {
    const char* name;
    const char* input;
    const char* compact;
  };
  const Case cases[] = {
      {"annotation rects, keys sorted", R"([{"x": 0.5, "y": 0.25, "width": 0.1, "height": 0.02}])",
       R"([{"height":0.02,"width":0.1,"x":0.5,"y":0.25}])"},
      {"keys in byte order, non-ASCII after ASCII", R"({"é":1,"z":2,"Z":3,"a":{"b":[],"a":{}}})",
       R"({"Z":3,"a":{"a":{},"b":[]},"z":2,"é":1})"},
      {"integral reals in their shortest form", "[3.0, 1e3, -0.0, 1E+2]", "[3,1000,-0,100]"},
      {"small and large exponents", "[1e-7, 1e300, 1.5e21, 0.1]", "[1e-7,1e300,1.5e21,0.1]"},
      {"integers as plain digits", "[18446744073709551615, -9223372036854775808, 0]",
       "[18446744073709551615,-9223372036854775808,0]"},
      {"text escapes, non-ASCII kept",
       R"(["a\"b\n\u0001\t\\\/\u001f", "ئۇيغۇرچە", "\u00e9", {"k\"ey": 1}])",
       R"(["a\"b\n\u0001\t\\/\u001f","ئۇيغۇرچە","é",{"k\"ey":1}])"},
      {"literals", "[true, false, null]", "[true,false,null]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compact_json(json::parse(c.input)), c.compact);
  }
  // A missing field reads as null, so its text is "null" and not an empty string.
  EXPECT_EQ(compact_json(field(json::object(), "missing")), "null");
}

TEST(RecordValues, CompactJsonOfADeeplyNestedValue) {
  // Far deeper than a recursive walk could go on the window thread's stack.
  constexpr std::size_t kDepth = 2'000'000;
  std::string nested =
      std::string(kDepth, '[') + "{ \"b\" : 1 , \"a\" : [ ] }" + std::string(kDepth, ']');
  // The object in the middle has its keys out of order and blanks between them, which shows that
  // sorting and compacting still work at the deepest level.
  std::string expected = std::string(kDepth, '[') + R"({"a":[],"b":1})" + std::string(kDepth, ']');
  EXPECT_EQ(compact_json(json::parse(nested)), expected);
}

// Only a JSON integer that fits 64 signed bits is taken; nothing is rounded, wrapped or converted.
TEST(RecordValues, IntegerOrNull) {
  struct Case {
    const char* input;
    std::optional<std::int64_t> value;
  };
  // 9223372036854775808 is one above INT64_MAX and gives null instead of wrapping to a negative
  // number. 3.0 and 1e3 are whole in value but written as reals, so they give null too.
  const Case cases[] = {
      {"12", 12},
      {"-5", -5},
      {"0", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"3.0", std::nullopt},
      {"1e3", std::nullopt},
      {"2.5", std::nullopt},
      {"\"12\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(integer_or_null(json::parse(c.input)), c.value);
  }
}

TEST(RecordValues, FieldOfARecordThatIsNotAnObjectIsNull) {
  // Indexing an array, text or number by a key would throw in the JSON library; field has to
  // answer null for these, just as for the last record, an object that lacks the key.
  for (const char* record : {"[1]", "\"title\"", "null", "7", R"({"other":1})"}) {
    SCOPED_TRACE(record);
    EXPECT_TRUE(field(json::parse(record), "title").is_null());
  }
}

}  // namespace
}  // namespace varek::host
