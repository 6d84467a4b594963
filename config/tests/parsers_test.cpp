// The checked readers of built-in texts: semantic versions, URLs and window-label globs.
#include <gtest/gtest.h>

#include "varek/config/glob_pattern.h"
#include "varek/config/semantic_version.h"
#include "varek/config/url.h"

namespace varek::config {
namespace {

// Feeds tables of short texts to three parsers and compares the fields read, or the refusal, with
// the expected result. Accepted and refused inputs sit in separate tests, and several refused rows
// lie one step beyond an accepted one, which pins the limits from both sides. Parsers return a
// result that is asserted before its value is used. A new rule needs a row in the matching table
// rather than a new test.
TEST(SemanticVersion, Reads) {
  struct Case { const char* text; std::uint64_t major, minor, patch; const char* pre; const char* build; };
  // Leading zeros are fine in build metadata, as in "build.007", and a lone "0" is a valid
  // pre-release part. The last row is the largest value that 64 bits hold.
  const Case cases[] = {
      {"1.0.0", 1, 0, 0, "", ""},
      {"0.12.345", 0, 12, 345, "", ""},
      {"1.0.0-alpha.1", 1, 0, 0, "alpha.1", ""},
      {"1.0.0-0.3.7", 1, 0, 0, "0.3.7", ""},
      {"1.0.0-x-y-z.--", 1, 0, 0, "x-y-z.--", ""},
      {"1.0.0+20130313144700", 1, 0, 0, "", "20130313144700"},
      {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, "beta", "exp.sha.5114f85"},
      {"1.0.0+build.007", 1, 0, 0, "", "build.007"},
      {"18446744073709551615.0.0", 18446744073709551615ull, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse_semantic_version(c.text);
    ASSERT_TRUE(v) << v.error_text();
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
    EXPECT_EQ(v->pre_release, c.pre);
    EXPECT_EQ(v->build, c.build);
  }
}

TEST(SemanticVersion, Refuses) {
  // The last row is one above the 64-bit maximum and must be refused, not wrapped to 0. In a
  // pre-release, "01" fails for its leading zero.
  const char* cases[] = {"",        "1",         "1.0",       "1.0.0.0",    "01.0.0",
                         "1.00.0",  "1.0.00",    "v1.0.0",    "1.0.0-",     "1.0.0+",
                         "1.0.0-01", "1.0.0-a..b", "1.0.0-a_b", "1.0.0+a+b", " 1.0.0",
                         "1.0.0 ",  "1..0",      "-1.0.0",    "18446744073709551616.0.0"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    auto v = parse_semantic_version(text);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error_text(), std::string("invalid semantic version \"") + text + "\"");
  }
}

TEST(Url, Reads) {
  struct Case { const char* text; const char* scheme; const char* host; int port; const char* path; };
  // Scheme and host are lowered while the path keeps its case; a missing path reads as "/", and
  // query and fragment stay out of it. An IPv6 host keeps its brackets. In this table -1 stands
  // for no port.
  const Case cases[] = {
      {"http://127.0.0.1:1420/", "http", "127.0.0.1", 1420, "/"},
      {"https://updates.example.org/varek-reader/latest.json", "https", "updates.example.org", -1,
       "/varek-reader/latest.json"},
      {"varek://localhost", "varek", "localhost", -1, "/"},
      {"VAREK://LocalHost/Index.html", "varek", "localhost", -1, "/Index.html"},
      {"http://[::1]:8080/x?y#z", "http", "[::1]", 8080, "/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = parse_url(c.text);
    ASSERT_TRUE(url) << url.error_text();
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port ? int(*url->port) : -1, c.port);
    EXPECT_EQ(url->path, c.path);
  }
}

TEST(Url, Refuses) {
  // Ports run from 1 to 65535, so 0 and 65536 are refused, as is a colon with nothing after it.
  // The file URL fails because its host is empty.
  const char* cases[] = {"",  "localhost:1420", "://host/", "1http://host/", "http:///path",
                         "http://user@host/", "http://host:/", "http://host:0/",
                         "http://host:65536/", "http://host:80a/", "http://ho st/",
                         "http://[::1/", "http://[::1]x/", "file:///tmp/a"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_url(text));
  }
}

TEST(Url, SameOrigin) {
  struct Case { const char* a; const char* b; bool same; };
  // Port 80 is implied for http, so writing it out changes nothing. Hosts are compared whole:
  // "localhost.evil" merely begins like "localhost".
  const Case cases[] = {
      {"varek://localhost/", "varek://localhost/index.html", true},
      {"http://host/", "http://host:80/a", true},
      {"https://host/", "http://host/", false},
      {"varek://localhost/", "varek://localhost:1/", false},
      {"varek://localhost/", "varek://localhost.evil/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    auto a = parse_url(c.a);
    auto b = parse_url(c.b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(same_origin(*a, *b), c.same);
  }
}

TEST(GlobPattern, Matches) {
  struct Case { const char* pattern; const char* text; bool matches; };
  // A pattern has to cover the whole text, and case counts. "*" may match nothing, but "?" takes
  // exactly one character, so "m?in" needs four. A "]" placed first in a class is a literal, and a
  // backslash makes "*" literal.
  const Case cases[] = {
      {"main", "main", true},      {"main", "main2", false},   {"main", "mai", false},
      {"main", "Main", false},     {"main", "", false},        {"*", "", true},
      {"*", "anything", true},     {"main*", "main-2", true},  {"*-view", "main-view", true},
      {"*-view", "main-vie", false}, {"m?in", "moin", true},   {"m?in", "min", false},
      {"a*b*c", "aXbYbZc", true},  {"a*b*c", "aXbYbZ", false}, {"[ab]x", "bx", true},
      {"[ab]x", "cx", false},      {"[a-c]x", "cx", true},     {"[!a-c]x", "dx", true},
      {"[!a-c]x", "ax", false},    {"[]]", "]", true},         {"\\*", "*", true},
      {"\\*", "a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
    auto glob = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(glob) << glob.error_text();
    EXPECT_EQ(glob->matches(c.text), c.matches);
  }
}

TEST(GlobPattern, RefusesBrokenPatterns) {
  // Unclosed classes, a trailing escape with nothing to escape, and a range that runs backwards.
  const char* cases[] = {"ma[in", "[", "[!", "main\\", "[z-a]"};
  for (const char* pattern : cases) {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(GlobPattern::compile(pattern));
  }
}

}  // namespace
}  // namespace varek::config
