// How the typed mirror reads a field out of a parsed record. A missing field, or any field of a
// record that is not an object, reads as JSON null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varek::host {

// The field, or null when it is missing or the record is not an object.
const nlohmann::json& field(const nlohmann::json& record, std::string_view name);

// The text of a JSON string, else empty.
std::string text_or_empty(const nlohmann::json& value);
// The text of a JSON string, else none (NULL).
std::optional<std::string> text_or_null(const nlohmann::json& value);
// A number written as an integer within the signed 64-bit range; 3.0 and 1e3 give none.
std::optional<std::int64_t> integer_or_null(const nlohmann::json& value);
// Any number as a double.
std::optional<double> real_or_null(const nlohmann::json& value);
// 1 for JSON true, else 0.
std::int64_t flag(const nlohmann::json& value);
// Compact JSON: no white space, object keys in byte order, numbers in their shortest form.
std::string compact_json(const nlohmann::json& value);

}  // namespace varek::host
