// The asset table of a build without the web interface: no entries.
#include "varek/host/packed_assets.h"

namespace varek::host {

std::span<const framework::PackedAsset> packed_assets() { return {}; }

}  // namespace varek::host
