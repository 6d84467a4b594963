// Book ids: the four UUID forms in either letter case give one canonical text; anything else is
// refused with a description that says where it went wrong.
#include "varek/host/uuid_text.h"

#include <gtest/gtest.h>

namespace varek::host {
namespace {

constexpr const char* kCanonical = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

TEST(UuidText, AcceptedForms) {
  struct Case {
    const char* name;
    const char* text;
  };
  // The length tells the forms apart: 32 digits, 36 with the four hyphens, 38 with braces, and 45
  // with the nine characters of "urn:uuid:" in front.
  const Case cases[] = {
      {"hyphenated", "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b"},
      {"upper case", "0B7E5B4A-1C2D-4E3F-8A9B-0C1D2E3F4A5B"},
      {"plain 32 digits", "0b7e5b4a1c2d4e3f8a9b0c1d2e3f4a5b"},
      {"braced", "{0b7e5b4a-1c2d-4E3F-8a9b-0c1d2e3f4a5b}"},
      {"URN", "urn:uuid:0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b"},
      {"URN prefix in upper case", "URN:UUID:0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_uuid(c.text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error_text();
    EXPECT_EQ(*parsed, kCanonical);
  }
}

TEST(UuidText, RefusedForms) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  // Positions count from 1 over the whole text as given, so the x inside the braces is at 37 and
  // not 36. Counting is in bytes: in the last case é takes two, which brings the text to 36 and
  // past the length check, and the message quotes both bytes as one character at 35. The
  // hyphenated text of 32 characters is read as plain digits, so its first hyphen at 9 is the
  // error.
  const Case cases[] = {
      {"too short", "abc", "invalid UUID length: expected 32, 36, 38 or 45 characters, found 3"},
      {"empty", "", "invalid UUID length: expected 32, 36, 38 or 45 characters, found 0"},
      {"letter beyond f", "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5g",
       "invalid UUID character: expected a hexadecimal digit, found `g` at 36"},
      {"hyphen out of place", "0b7e5b4a1-c2d-4e3f-8a9b-0c1d2e3f4a5b",
       "invalid UUID character: expected `-`, found `1` at 9"},
      {"blank for a hyphen", "0b7e5b4a-1c2d 4e3f-8a9b-0c1d2e3f4a5b",
       "invalid UUID character: expected `-`, found ` ` at 14"},
      {"hyphens in the plain length", "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f",
       "invalid UUID character: expected a hexadecimal digit, found `-` at 9"},
      {"braces missing", "(0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b)",
       "invalid UUID: a 38-character id must be a hyphenated UUID between `{` and `}`"},
      {"bad digit inside braces", "{0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5x}",
       "invalid UUID character: expected a hexadecimal digit, found `x` at 37"},
      {"other URN namespace", "urn:oid::0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b",
       "invalid UUID: a 45-character id must begin with `urn:uuid:`"},
      {"non-ASCII character quoted whole", "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4aé",
       "invalid UUID character: expected a hexadecimal digit, found `é` at 35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_uuid(c.text);
    // The parsed value is printed only when the text was wrongly accepted, which is also the only
    // time there is one.
    ASSERT_FALSE(parsed.has_value()) << *parsed;
    EXPECT_EQ(parsed.error_text(), c.error);
  }
}

}  // namespace
}  // namespace varek::host
