// The update manifest: {"version", "notes", "pub_date", "platforms": {"<target>": {"url",
// "signature"}}}, where the signature is the Base64 of a minisign signature file. An offer is made
// only for a version greater than the running one, and only for an https package address.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::framework {

struct UpdateOffer {
  std::string version;  // the manifest's text
  std::string url;
  std::string signature;  // the signature file's text
  std::string date;
  std::string notes;
  nlohmann::json raw;
};

// This build's platform key in the manifest, e.g. "linux-x86_64".
const char* update_target();

// None when the manifest offers nothing newer than `current`; a failure when it is unusable.
Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view body, const SemanticVersion& current,
                                                        const std::string& target);

}  // namespace varek::framework
