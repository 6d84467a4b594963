// Window-label patterns of the command grants: "*" any run of characters, "?" one character,
// "[abc]" / "[a-z]" / "[!abc]" one of (or none of) a set, "\" takes the next character literally.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "varek/framework/result.h"

namespace varek::config {

class GlobPattern {
public:
  // Fails on an unclosed "[" set, an empty set or a trailing "\".
  static Result<GlobPattern> compile(std::string_view pattern);

  // The whole text must match, not a part of it.
  bool matches(std::string_view text) const;
  const std::string& text() const { return text_; }

private:
  struct Token {
    enum class Kind { literal, any_one, any_run, set } kind;
    char literal = 0;
    bool negated = false;
    std::vector<std::pair<char, char>> ranges;  // for a set
  };
  bool token_matches(const Token& token, char c) const;

  std::string text_;
  std::vector<Token> tokens_;
};

}  // namespace varek::config
