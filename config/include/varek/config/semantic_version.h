// Reads a version text as a semantic version: MAJOR.MINOR.PATCH, an optional "-" pre-release and
// an optional "+" build metadata, with the usual rules (no leading zeros, no empty identifiers).
#pragma once

#include <string_view>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::config {

Result<framework::SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace varek::config
