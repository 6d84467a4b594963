// The freedesktop base folders (data, configuration, cache): the one rule for where each lies, so
// the data folder, the tray's icon cache and the autostart entry cannot drift apart.
#pragma once

#include <filesystem>

#include "varek/framework/result.h"

namespace varek::framework {

enum class XdgBase { data, config, cache };

// `variable` ($XDG_DATA_HOME, $XDG_CONFIG_HOME or $XDG_CACHE_HOME) when it is an absolute path,
// otherwise `home` joined with .local/share, .config or .cache; "unknown path" when neither is.
Result<std::filesystem::path> xdg_base_folder(XdgBase base, const char* variable, const char* home);

// The same, read from this process's environment.
Result<std::filesystem::path> xdg_base_folder(XdgBase base);

}  // namespace varek::framework
