// Semantic versions: the checked reader (MAJOR.MINOR.PATCH, an optional "-" pre-release and an
// optional "+" build metadata, no leading zeros, no empty identifiers) and their precedence, which
// decides whether an update manifest offers something newer than the running program.
#pragma once

#include <string>
#include <string_view>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::framework {

// Fails with "invalid semantic version \"TEXT\"".
Result<SemanticVersion> parse_semantic_version(std::string_view text);

// Below zero when a comes before b, zero when they have the same precedence (build metadata is
// ignored), above zero otherwise.
int compare_versions(const SemanticVersion& a, const SemanticVersion& b);

std::string version_text(const SemanticVersion& version);

}  // namespace varek::framework
