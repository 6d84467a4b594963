// The packed web build linked into the executable (a generated table, empty in a build without
// the web interface).
#pragma once

#include <span>

#include "varek/framework/app_context.h"

namespace varek::host {

// Sorted by path.
std::span<const framework::PackedAsset> packed_assets();

}  // namespace varek::host
