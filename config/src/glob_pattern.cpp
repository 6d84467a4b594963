// Compiling and matching glob patterns; matching backtracks only to the last "*", so it stays
// linear in practice for the short labels it sees.
#include "varek/config/glob_pattern.h"

namespace varek::config {

// Turns a glob into a list of tokens once and then matches whole labels against that list. compile
// makes one token per literal, "?", "*" or bracket set and reports the first malformed spot as an
// error; matches walks text and tokens side by side and asks token_matches about single
// characters. The match has to cover the text from start to end, so "main" does not accept
// "main2".
Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  auto invalid = [&](const char* why) {
    return make_error("invalid glob pattern \"" + std::string(pattern) + "\": " + why);
  };
  GlobPattern glob;
  glob.text_ = std::string(pattern);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    Token token{};
    if (c == '*') {
      token.kind = Token::Kind::any_run;
    } else if (c == '?') {
      token.kind = Token::Kind::any_one;
    } else if (c == '\\') {
      if (i + 1 == pattern.size()) return invalid("trailing escape");
      token.kind = Token::Kind::literal;
      token.literal = pattern[++i];
    } else if (c == '[') {
      token.kind = Token::Kind::set;
      std::size_t j = i + 1;
      if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^')) {
        token.negated = true;
        ++j;
      }
      // A "]" right after the opening (or its negation) is a member, as in shell globs.
      bool first = true;
      while (j < pattern.size() && (pattern[j] != ']' || first)) {
        char low = pattern[j];
        char high = low;
        // A "-" makes a range only when a character other than "]" follows it: "[a-c]" stores one
        // pair, a to c, while "[a-]" stores a and "-" as two pairs of one character.
        if (j + 2 < pattern.size() && pattern[j + 1] == '-' && pattern[j + 2] != ']') {
          high = pattern[j + 2];
          if (high < low) return invalid("reversed range");
          j += 2;
        }
        token.ranges.emplace_back(low, high);
        ++j;
        first = false;
      }
      if (j >= pattern.size()) return invalid("unclosed set");
      if (token.ranges.empty()) return invalid("empty set");
      i = j;
    } else {
      token.kind = Token::Kind::literal;
      token.literal = c;
    }
    glob.tokens_.push_back(std::move(token));
  }
  return glob;
}

bool GlobPattern::token_matches(const Token& token, char c) const {
  switch (token.kind) {
    case Token::Kind::literal: return token.literal == c;
    case Token::Kind::any_one: return true;
    case Token::Kind::set: {
      bool inside = false;
      for (auto [low, high] : token.ranges) inside = inside || (c >= low && c <= high);
      // Negation flips the result: for "[!a-c]", b is inside and fails, x is outside and passes.
      return inside != token.negated;
    }
    case Token::Kind::any_run: return false;
  }
  return false;
}

bool GlobPattern::matches(std::string_view text) const {
  std::size_t t = 0, p = 0;
  std::size_t star = std::string::npos, star_text = 0;
  while (t < text.size()) {
    if (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) {
      star = p++;
      star_text = t;
    } else if (p < tokens_.size() && token_matches(tokens_[p], text[t])) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // Lets the last star take one more character and retries: "*ab" on "aab" fails at index 1,
      // restarts there and then matches.
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) ++p;
  // Tokens left over mean the text ended too early, so an empty text matches only an empty pattern
  // or one made of stars.
  return p == tokens_.size();
}

}  // namespace varek::config
