// Reading a book id as a UUID: 32 hexadecimal digits, either letter case, plain, hyphenated
// 8-4-4-4-12, hyphenated between braces, or as a "urn:uuid:" name.
#pragma once

#include <string>
#include <string_view>

#include "varek/framework/result.h"

namespace varek::host {

// The canonical text (lower-case, hyphenated) of the UUID, or a description of what is wrong.
Result<std::string> parse_uuid(std::string_view text);

}  // namespace varek::host
