// Covers apart from the records: the address in the list answer, the picture behind it, and the
// stored cover kept when a record comes back with its address.
#include "varek/host/book_covers.h"

#include <array>
#include <cstring>

#include "varek/host/backup_commands.h"
#include "varek/host/sqlite_statement.h"
#include "varek/host/uuid_text.h"

namespace varek::host {
namespace {

constexpr std::string_view kReferenceStart = "varek://localhost/cover/";
constexpr std::size_t kNone = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view t, std::size_t i) {
  while (i < t.size() && is_space(t[i])) ++i;
  return i;
}

// From the opening quote to just after the closing one. A cover is megabytes of list text in all:
// each quote is found with memchr, and it closes the string unless an odd run of backslashes
// stands before it.
std::size_t skip_string(std::string_view t, std::size_t i) {
  const char* begin = t.data();
  const char* end = begin + t.size();
  const char* at = begin + i + 1;
  while (at < end) {
    const auto* quote = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
    if (!quote) return kNone;
    std::size_t slashes = 0;
    for (const char* back = quote - 1; back > begin + i && *back == '\\'; --back) ++slashes;
    if (slashes % 2 == 0) return static_cast<std::size_t>(quote - begin) + 1;
    at = quote + 1;
  }
  return kNone;
}

// One value of any kind; only its extent matters here, the record was checked when it was stored.
std::size_t skip_value(std::string_view t, std::size_t i) {
  if (i >= t.size()) return kNone;
  if (t[i] == '"') return skip_string(t, i);
  if (t[i] == '{' || t[i] == '[') {
    int depth = 0;
    while (i < t.size()) {
      char c = t[i];
      if (c == '"') {
        i = skip_string(t, i);
        if (i == kNone) return kNone;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
      ++i;
    }
    return kNone;
  }
  std::size_t end = t.find_first_of(",}] \t\r\n", i);
  return end == i ? kNone : end;
}

struct ImageData {
  std::string_view type;
  std::string_view base64;
};

// Only pictures a cover is drawn as; never a type a page could run as a document.
std::optional<ImageData> parse_image_data_url(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kTypes{"image/webp", "image/png", "image/jpeg", "image/gif"};
  if (!url.starts_with("data:")) return std::nullopt;
  url.remove_prefix(5);
  std::size_t comma = url.find(',');
  if (comma == kNone) return std::nullopt;
  std::string_view head = url.substr(0, comma);
  if (!head.ends_with(";base64")) return std::nullopt;
  head.remove_suffix(7);
  for (auto type : kTypes) {
    if (head == type) return ImageData{type, url.substr(comma + 1)};
  }
  return std::nullopt;
}

// A new text of its own size: the list keeps ten thousand of them, and a text shortened in place
// would keep its cover's memory.
std::string replace_spans(std::string_view text, const std::vector<TextSpan>& spans, std::string_view with) {
  std::size_t size = text.size();
  for (const auto& span : spans) size = size - span.length + with.size();
  std::string out;
  out.reserve(size);
  std::size_t at = 0;
  for (const auto& span : spans) {
    out.append(text.substr(at, span.begin - at)).append(with);
    at = span.begin + span.length;
  }
  return out.append(text.substr(at));
}

Result<std::string> stored_cover(sqlite3* connection, const std::string& id) {
  auto statement = Statement::prepare(
      connection,
      "SELECT CASE WHEN json_type(data_json,'$.cover')='text' THEN json_extract(data_json,'$.cover') ELSE '' END "
      "FROM books WHERE id=?1");
  if (!statement) return statement.error();
  if (auto bound = statement->bind_borrowed_text(1, id); !bound) return bound.error();
  auto row = statement->step();
  if (!row) return row.error();
  if (!*row) return std::string();
  return statement->column_text(0);
}

}  // namespace

std::string cover_reference(std::string_view id) { return std::string(kReferenceStart).append(id); }

std::vector<TextSpan> top_level_values(std::string_view t, std::string_view key) {
  std::vector<TextSpan> spans;
  std::size_t i = skip_space(t, 0);
  if (i >= t.size() || t[i] != '{') return {};
  i = skip_space(t, i + 1);
  if (i < t.size() && t[i] == '}') return skip_space(t, i + 1) == t.size() ? spans : std::vector<TextSpan>{};
  while (true) {
    if (i >= t.size() || t[i] != '"') return {};
    std::size_t name_end = skip_string(t, i);
    if (name_end == kNone) return {};
    std::string_view name = t.substr(i + 1, name_end - i - 2);
    i = skip_space(t, name_end);
    if (i >= t.size() || t[i] != ':') return {};
    i = skip_space(t, i + 1);
    std::size_t value_end = skip_value(t, i);
    if (value_end == kNone) return {};
    if (name == key) spans.push_back({i, value_end - i});
    i = skip_space(t, value_end);
    if (i >= t.size()) return {};
    if (t[i] == '}') return skip_space(t, i + 1) == t.size() ? spans : std::vector<TextSpan>{};
    if (t[i] != ',') return {};
    i = skip_space(t, i + 1);
  }
}

std::string with_cover_reference(std::string text, std::string_view id) {
  auto canonical = parse_uuid(id);
  if (!canonical || *canonical != id) return text;
  auto spans = top_level_values(text, "cover");
  for (const auto& span : spans) {
    std::string_view value = std::string_view(text).substr(span.begin, span.length);
    // A cover written with escapes is left in the record: the address serves only what it can read.
    if (value.size() < 2 || value.front() != '"' || value.find('\\') != kNone) return text;
    if (!parse_image_data_url(value.substr(1, value.size() - 2))) return text;
  }
  if (spans.empty()) return text;
  return replace_spans(text, spans, nlohmann::json(cover_reference(id)).dump());
}

bool names_stored_cover(const nlohmann::json& record) {
  if (!record.is_object()) return false;
  auto cover = record.find("cover");
  return cover != record.end() && cover->is_string() && cover->get_ref<const std::string&>().starts_with(kReferenceStart);
}

Result<std::string> with_stored_cover(sqlite3* connection, const std::string& id, const nlohmann::json& record,
                                      const std::string& text) {
  auto cover = stored_cover(connection, id);
  if (!cover) return cover.error();
  auto spans = top_level_values(text, "cover");
  if (!spans.empty()) return replace_spans(text, spans, nlohmann::json(*cover).dump());
  // The member's name was written with escapes: the record is written anew.
  nlohmann::json copy = record;
  copy["cover"] = std::move(*cover);
  return copy.dump();
}

framework::SchemeAnswer cover_answer(DbState& db, std::string_view id) {
  framework::SchemeAnswer answer;
  auto canonical = parse_uuid(id);
  if (!canonical || *canonical != id) return answer;
  std::string cover;
  {
    auto lock = db.lock();
    if (!lock) return answer;
    auto stored = stored_cover(lock->connection(), *canonical);
    if (!stored) return answer;
    cover = std::move(*stored);
  }
  auto image = parse_image_data_url(cover);
  if (!image) return answer;
  auto bytes = decode_base64_text(Bytes(image->base64.begin(), image->base64.end()));
  if (!bytes || bytes->empty()) return answer;
  answer.status = 200;
  answer.content_type = std::string(image->type);
  answer.body = std::move(*bytes);
  // The address names the book, not the picture: a cover drawn anew reaches the page as a data URL.
  answer.headers = {{"Cache-Control", "max-age=86400"}, {"X-Content-Type-Options", "nosniff"}};
  return answer;
}

}  // namespace varek::host
