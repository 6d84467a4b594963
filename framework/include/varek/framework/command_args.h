// The argument layer: takes each argument of a command by key and kind, with the error texts the
// page sees ("invalid args `KEY` for command `NAME`: ...").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "varek/framework/invocation.h"
#include "varek/framework/result.h"

namespace varek::framework {

class CommandArgs {
public:
  explicit CommandArgs(const Invocation& call) : call_(call) {}

  // A JSON string; a missing key, null and every other type are refused.
  Result<std::string> text(const std::string& key) const;
  // A JSON string, or none for a missing key or null.
  Result<std::optional<std::string>> optional_text(const std::string& key) const;
  // A raw byte argument, or a JSON array of integers 0-255.
  Result<Bytes> bytes(const std::string& key) const;
  // A JSON array of strings.
  Result<std::vector<std::string>> text_list(const std::string& key) const;
  // A whole JSON number from 0 up.
  Result<std::uint64_t> count(const std::string& key) const;

  // "state not managed for field `KEY` on command `NAME`. You must call `.manage()` ..."
  Error state_not_managed(const std::string& key) const;

private:
  Error invalid(const std::string& key, const std::string& reason) const;
  Error missing(const std::string& key) const;

  const Invocation& call_;
};

// The JSON reader's description of a value, as in "invalid type: integer `5`, expected a string".
std::string describe_json_value(const nlohmann::json& value);

}  // namespace varek::framework
