// The UUID check behind every book id. Faults are described by position so that a bad id in a
// log says what was sent.
#include "varek/host/uuid_text.h"

#include <array>
#include <cstddef>

namespace varek::host {
namespace {

// Accepts four spellings of an id, told apart by length: 32 bare digits, 36 with hyphens, 38 in
// braces and 45 after the URN prefix. parse_uuid checks and strips the wrapping, and read_digits
// turns the rest into lower case with hyphens, so all spellings of one id give the same string.
// Version and variant digits are not checked.
constexpr std::string_view kUrnPrefix = "urn:uuid:";
// Positions in the finished 36-character text, in ascending order, which the insertion in
// read_digits relies on.
constexpr std::array<std::size_t, 4> kHyphens{8, 13, 18, 23};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_hyphen_position(std::size_t i) {
  for (auto h : kHyphens) {
    if (h == i) return true;
  }
  return false;
}

// The whole character at `at` (all bytes of a UTF-8 sequence), for quoting in a fault.
std::string character_at(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  // A stray continuation byte counts as one character. substr stops at the end of the text, so a
  // sequence cut short is quoted as far as it goes.
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::string(text.substr(at, length));
}

// Positions count bytes from 1 in the whole id: a fault at the first digit after "urn:uuid:" is 9
// + 0 + 1 = 10.
Error bad_character(std::string_view text, std::size_t at, std::size_t offset, bool want_hyphen) {
  return make_error(std::string("invalid UUID character: expected ") +
                    (want_hyphen ? "`-`" : "a hexadecimal digit") + ", found `" +
                    character_at(text, at) + "` at " + std::to_string(offset + at + 1));
}

// Reads 32 digits, hyphenated or not, from `body`; `offset` is where body starts in the id.
Result<std::string> read_digits(std::string_view body, std::size_t offset, bool hyphenated) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string canonical;
  canonical.reserve(36);
  // The length is not checked here; callers pass 32 characters, or 36 when hyphenated.
  for (std::size_t i = 0; i < body.size(); ++i) {
    bool want_hyphen = hyphenated && is_hyphen_position(i);
    if (want_hyphen) {
      if (body[i] != '-') return bad_character(body, i, offset, true);
      continue;
    }
    int value = hex_value(body[i]);
    if (value < 0) return bad_character(body, i, offset, false);
    canonical.push_back(kDigits[value]);
  }
  // Each insertion shifts the rest, so ascending order makes 13, 18 and 23 correct final
  // positions. The 32 digits become 36 characters.
  for (auto h : kHyphens) canonical.insert(h, 1, '-');
  return canonical;
}

// Only text is lowered, so prefix must be lower case already.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Result<std::string> parse_uuid(std::string_view text) {
  switch (text.size()) {
    case 32:
      return read_digits(text, 0, false);
    case 36:
      return read_digits(text, 0, true);
    case 38:
      if (text.front() != '{' || text.back() != '}') {
        return make_error(
            "invalid UUID: a 38-character id must be a hyphenated UUID between "
            "`{` and `}`");
      }
      return read_digits(text.substr(1, 36), 1, true);
    case 45:
      if (!starts_with_ignoring_case(text, kUrnPrefix)) {
        return make_error("invalid UUID: a 45-character id must begin with `urn:uuid:`");
      }
      return read_digits(text.substr(kUrnPrefix.size()), kUrnPrefix.size(), true);
    default:
      return make_error("invalid UUID length: expected 32, 36, 38 or 45 characters, found " +
                        std::to_string(text.size()));
  }
}

}  // namespace varek::host
