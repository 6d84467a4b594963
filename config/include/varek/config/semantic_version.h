// Reads a version text as a semantic version: MAJOR.MINOR.PATCH, an optional "-" pre-release and
// an optional "+" build metadata, with the usual rules (no leading zeros, no empty identifiers).
// The reader is the framework's, which also orders versions for the updater.
#pragma once

#include <string_view>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"
#include "varek/framework/semantic_version.h"

namespace varek::config {

inline Result<framework::SemanticVersion> parse_semantic_version(std::string_view text) {
  return framework::parse_semantic_version(text);
}

}  // namespace varek::config
