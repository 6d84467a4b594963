// The first pass over a chosen backup file, byte for byte the rule of the page's own reader: the
// page checks what this finds, so the two must find the same texts in every file.
#include <array>

#include "varek/host/backup_scan.h"

namespace varek::host {
namespace {

constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kBackslash = '\\';
constexpr std::uint8_t kEquals = '=';
// Longer top-level keys are not read: none of them can be "files".
constexpr std::size_t kKeyBytes = 64;

bool is_base64_code(std::uint8_t c) {
  static const auto table = [] {
    std::array<bool, 256> codes{};
    for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"; *p; ++p) {
      codes[static_cast<unsigned char>(*p)] = true;
    }
    return codes;
  }();
  return table[c];
}

// A key as JSON reads it, escapes and all; nothing when it is no JSON string.
std::optional<std::string> parse_key(const std::string& bytes) {
  auto key = nlohmann::json::parse(bytes, nullptr, false);
  if (!key.is_string()) return std::nullopt;
  return key.get<std::string>();
}

}  // namespace

void BackupScanner::scan(const std::uint8_t* piece, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    if (in_string_ == InString::file) {
      i = scan_file_text(piece, size, i);
      continue;
    }
    std::uint8_t c = piece[i];
    if (in_string_ != InString::none) {
      if (escaped_) {
        escaped_ = false;
      } else if (c == kBackslash) {
        escaped_ = true;
      } else if (c == kQuote) {
        end_string();
      }
      if (in_string_ == InString::key && key_bytes_.size() <= kKeyBytes) key_bytes_.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    structure(c);
    ++i;
  }
  offset_ += size;
}

void BackupScanner::structure(std::uint8_t c) {
  bool in_object = !stack_.empty() && stack_.back() == Container::object;
  switch (c) {
    case kQuote:
      if (in_object && expect_key_) {
        in_string_ = InString::key;
        key_bytes_.clear();
        if (stack_.size() == 1) key_bytes_.push_back('"');
      } else if (stack_.size() == 2 && in_object && files_level_[1]) {
        in_string_ = InString::file;
      } else {
        in_string_ = InString::value;
      }
      return;
    case '{':
    case '[':
      files_level_.push_back(stack_.size() == 1 && in_object && c == '{' && top_key_ == "files");
      stack_.push_back(c == '{' ? Container::object : Container::array);
      expect_key_ = c == '{';
      return;
    case '}':
    case ']':
      if (!stack_.empty()) {
        stack_.pop_back();
        files_level_.pop_back();
      }
      expect_key_ = false;
      return;
    case ':':
      expect_key_ = false;
      return;
    case ',':
      expect_key_ = in_object;
      return;
    default:
      return;
  }
}

void BackupScanner::end_string() {
  if (in_string_ == InString::key && stack_.size() == 1) {
    key_bytes_.push_back('"');
    top_key_ = key_bytes_.size() <= kKeyBytes ? parse_key(key_bytes_) : std::nullopt;
  }
  in_string_ = InString::none;
}

// Runs through a file text until its end or the piece's end; answers the next index.
std::size_t BackupScanner::scan_file_text(const std::uint8_t* piece, std::size_t size, std::size_t from) {
  if (!current_) {
    current_ = FoundText{};
    current_->start = offset_ + from;
    pure_ = true;
  }
  FoundText& text = *current_;
  std::size_t i = from;
  if (pure_) {
    for (; i < size; ++i) {
      std::uint8_t c = piece[i];
      if (is_base64_code(c)) {
        if (text.first_pad != -1) text.broken = true;
      } else if (c == kEquals) {
        if (text.first_pad == -1) text.first_pad = static_cast<std::int64_t>(offset_ + i - text.start);
        ++text.padding;
      } else {
        break;
      }
      if (text.head.size() < kBackupHeadChars) text.head.push_back(static_cast<char>(c));
    }
    if (i == size) return i;
    if (piece[i] == kQuote) {
      text.end = offset_ + i;
      found_.push_back(std::move(text));
      current_.reset();
      in_string_ = InString::none;
      return i + 1;
    }
    // Not a Base64 text: it stays in the document as it is written.
    pure_ = false;
  }
  for (; i < size; ++i) {
    std::uint8_t c = piece[i];
    if (escaped_) {
      escaped_ = false;
    } else if (c == kBackslash) {
      escaped_ = true;
    } else if (c == kQuote) {
      current_.reset();
      in_string_ = InString::none;
      return i + 1;
    }
  }
  return i;
}

}  // namespace varek::host
