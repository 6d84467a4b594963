// Book covers apart from the records: the list answer names each cover by an address the page
// shows as an image, the host serves that address from the stored record, and a record written
// back with the address keeps its stored cover.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "varek/framework/app.h"
#include "varek/framework/result.h"
#include "varek/host/db_state.h"

struct sqlite3;

namespace varek::host {

// The scheme path under which covers are served; the book id follows it.
inline constexpr std::string_view kCoverPath = "/cover/";
// The address of a book's stored cover, as the page shows it.
std::string cover_reference(std::string_view id);

// Where the top-level members named `key` of a JSON object text hold their values (each span
// covers the value's text, quotes included). Empty when the text is not one well-formed object.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t length = 0;
};
std::vector<TextSpan> top_level_values(std::string_view text, std::string_view key);

// The record text with its cover replaced by the cover's address, when the cover is a picture
// the address can serve and the id is a canonical book id; otherwise the text unchanged.
std::string with_cover_reference(std::string text, std::string_view id);

// True when the record's cover is the address of a stored cover rather than a picture.
bool names_stored_cover(const nlohmann::json& record);
// The record text with its cover replaced by the one stored for the id (empty when none).
Result<std::string> with_stored_cover(sqlite3* connection, const std::string& id, const nlohmann::json& record,
                                      const std::string& text);

// The answer for the path after kCoverPath: the stored picture with its own image type, or 404.
framework::SchemeAnswer cover_answer(DbState& db, std::string_view id);

}  // namespace varek::host
